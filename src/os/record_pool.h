#pragma once
// Memory for the chart's cell records: a fixed pool of one record per cell.

#include <cstddef>

inline constexpr std::size_t kRecordSize = 128;
inline constexpr int kPoolRecords = 6 * 99;

// A record of kRecordSize bytes, or nullptr when no memory is left. Its contents are
// undefined until the caller fills it.
void* osAllocateRecord();
void osFreeRecord(void* record);

namespace os_detail {
// The pool's bookkeeping; tests reach it to run the pool dry, empty it or count it.
struct RecordPoolState {
    unsigned char (*records)[kRecordSize]; // the pool; used[i] tells whether records[i] is out
    bool used[kPoolRecords];
    int inUse;
    int allowance; // how many more allocations may succeed; -1: no limit
};
RecordPoolState& recordPoolState();
} // namespace os_detail
