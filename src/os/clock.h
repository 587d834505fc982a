#pragma once
// A clock for the program's own timing (the autosave): milliseconds that only go
// forward, from an arbitrary start.

long long osMilliseconds();
// Tests put a clock of their own in place (nullptr: the system's again).
void osSetClock(long long (*clock)());
