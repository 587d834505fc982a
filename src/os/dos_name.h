#pragma once
// The one rule for a character of a file name the program makes or takes (Save as, the
// file list, the command line): letters, digits and the marks a DOS name may hold. No
// blank, separator, wildcard, dot or any of + , ; = [ ].

bool isDosNameCharacter(int c);
