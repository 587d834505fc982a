#pragma once
// New path (F6): changes the current directory, in which charts are listed, loaded and
// saved and help is looked for.

// Asks for a path of up to 12 characters (upper case), finds each of its directories
// regardless of case and changes into it; the status line, and with it the path the
// next save writes to, then starts with the new directory. Message 20 when the path
// cannot be entered or has the drive form (a letter and a colon): there are no drives.
void changeDirectory();
