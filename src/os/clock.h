#pragma once
// A clock for the program's own timing (the autosave): milliseconds that only go
// forward, from an arbitrary start. And a file's time as people read it.

#include <string>

long long osMilliseconds();
// Tests put a clock of their own in place (nullptr: the system's again).
void osSetClock(long long (*clock)());

// A time of the calendar (nanoseconds since the epoch, as a file's) in local time, as
// a directory listing shows it: "Mar 2 14:05" within the current year, else
// "Mar 2 2025".
std::string osFileTimeText(long long epochNs);
