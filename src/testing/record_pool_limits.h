#pragma once
// For tests: runs the record memory dry, empties it between runs, or counts it.

// Lets only `count` more allocations succeed (-1: no limit).
void osLimitAllocations(int count);
void osResetRecordPool();
int osRecordsInUse();
// Whether record is one of the pool's records, handed out and not yet freed.
bool osRecordInUse(const void* record);
