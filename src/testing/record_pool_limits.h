#pragma once
// For tests: runs the record memory dry, or empties it between runs.

// Lets only `count` more allocations succeed (-1: no limit).
void osLimitAllocations(int count);
void osResetRecordPool();
