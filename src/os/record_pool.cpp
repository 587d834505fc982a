/*
 * Hands out slots of a static array, lowest free one first, and finds a slot again from its
 * address when it is freed. The bookkeeping has no lock, so calls from different threads must not
 * overlap.
 */
#include "os/record_pool.h"

namespace {

alignas(16) unsigned char pool[kPoolRecords][kRecordSize];
os_detail::RecordPoolState state{pool, {}, 0, -1};

// The pool index of a record handed out, or -1.
int indexOf(const void* record) {
    const auto* at = static_cast<const unsigned char*>(record);
    if (at < &pool[0][0] || at >= &pool[0][0] + sizeof pool) return -1;
    const auto offset = static_cast<std::size_t>(at - &pool[0][0]);
    // Only the start of a record counts: offset 256 is record 2, offset 130 is refused.
    if (offset % kRecordSize != 0) return -1;
    const int index = static_cast<int>(offset / kRecordSize);
    return state.used[index] ? index : -1;
}

} // namespace

void* osAllocateRecord() {
    if (state.allowance == 0) return nullptr;
    for (int i = 0; i < kPoolRecords; ++i) {
        if (state.used[i]) continue;
        state.used[i] = true;
        ++state.inUse;
        // Only a successful allocation uses up allowance; -1 stays as it is.
        if (state.allowance > 0) --state.allowance;
        return pool[i];
    }
    return nullptr;
}

void osFreeRecord(void* record) {
    const int index = record ? indexOf(record) : -1;
    // Null, a foreign pointer or a record already free changes nothing, so inUse never drops twice
    // for one record.
    if (index < 0) return;
    state.used[index] = false;
    --state.inUse;
}

os_detail::RecordPoolState& os_detail::recordPoolState() {
    return state;
}
