/*
 * Works straight on the pool's own state: the used flags, the count in use and the allowance.
 */
#include "testing/record_pool_limits.h"

#include "os/record_pool.h"

#include <cstring>

void osLimitAllocations(int count) {
    os_detail::recordPoolState().allowance = count;
}

void osResetRecordPool() {
    auto& pool = os_detail::recordPoolState();
    // Only the flags are cleared; pointers still held to records become stale, so their holders
    // must be reset too.
    std::memset(pool.used, 0, sizeof pool.used);
    pool.inUse = 0;
    pool.allowance = -1;
}

int osRecordsInUse() {
    return os_detail::recordPoolState().inUse;
}

bool osRecordInUse(const void* record) {
    const auto& pool = os_detail::recordPoolState();
    for (int i = 0; i < kPoolRecords; ++i)
        if (pool.used[i] && record == pool.records[i]) return true;
    return false;
}
