#pragma once
// Where the program's own files (QLW.CNF, QLW.SYM, QLW.HLP) are found: the directory
// the program was started in first (changing directories later does not move them),
// then the program's data directory.

#include <string>

// The name to open: the regular file in the start directory when there is one, else
// the one in the data directory when it exists there, else the start directory's name.
std::string osDataFile(const std::string& name);
// Sets the start directory (start-up: the current directory; "": the current one then).
void osSetStartDirectory(const std::string& directory);
// Sets the data directory (start-up derives it from the executable; tests set it).
void osSetDataDirectory(const std::string& directory);
const std::string& osDataDirectory();
// The data directory for an executable at exePath: its build tree's data/ or the
// installed share/quillow beside it, else installedDir.
std::string osFindDataDirectory(const std::string& exePath, const std::string& installedDir);
// The data directory of this program as installed or built.
std::string osDefaultDataDirectory();
