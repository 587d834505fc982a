#pragma once
// Memory for the chart's cell records: a fixed pool of one record per cell, with a
// seam that lets tests run it dry.

#include <cstddef>

inline constexpr std::size_t kRecordSize = 128;
inline constexpr int kPoolRecords = 6 * 99;

// A record of kRecordSize bytes, or nullptr when no memory is left. Its contents are
// undefined until the caller fills it.
void* osAllocateRecord();
void osFreeRecord(void* record);
int osRecordsInUse();
// Whether record is one of the pool's records, handed out and not yet freed.
bool osRecordInUse(const void* record);
// Lets only `count` more allocations succeed (-1: no limit).
void osLimitAllocations(int count);
void osResetRecordPool();
