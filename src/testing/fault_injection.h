#pragma once
// For tests: makes chosen os/ calls fail, through the os fault hook.

#include "os/errors.h"

#include <string>

// Makes the next call of the given kind whose file name contains nameContains (any
// name when empty) fail with error. Handles without a name match on "". With passFirst,
// that many matching calls succeed before the one that fails.
void osInjectFault(OsCall call, int error, const std::string& nameContains = "", int passFirst = 0);
void osClearFaults();
