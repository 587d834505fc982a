#pragma once
// A name (a path, a file name) as it may be shown to people: each byte outside 32..126
// becomes '?', so that a name holding control bytes or an escape sequence can neither
// garble the screen nor send the terminal a command.

#include <string>

std::string printableName(const std::string& name);
