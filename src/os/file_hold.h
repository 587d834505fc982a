#pragma once
// A file this process holds while it runs, so that another process can tell who holds
// it: a shared lock on the whole file, whose holder's process id the system reports.
// The hold ends with the process, so a file of a run that ended is held by nobody.

#include <string>

// Holds the regular file at path (not through a link), in place of the one held
// before; false (nothing held) when it cannot be opened or locked.
bool osHoldFile(const std::string& path);
void osReleaseHeldFile();
// The process id of another process that holds the file at path, or 0.
long osFileHolder(const std::string& path);
