#include "os/record_pool.h"

#include <cstring>

namespace {

alignas(16) unsigned char pool[kPoolRecords][kRecordSize];
bool used[kPoolRecords];
int inUse = 0;
int allowance = -1;

} // namespace

void* osAllocateRecord() {
    if (allowance == 0) return nullptr;
    for (int i = 0; i < kPoolRecords; ++i) {
        if (used[i]) continue;
        used[i] = true;
        ++inUse;
        if (allowance > 0) --allowance;
        return pool[i];
    }
    return nullptr;
}

namespace {

// The pool index of a record handed out, or -1.
int indexOf(const void* record) {
    const auto* at = static_cast<const unsigned char*>(record);
    if (at < &pool[0][0] || at >= &pool[0][0] + sizeof pool) return -1;
    const auto offset = static_cast<std::size_t>(at - &pool[0][0]);
    if (offset % kRecordSize != 0) return -1;
    const int index = static_cast<int>(offset / kRecordSize);
    return used[index] ? index : -1;
}

} // namespace

void osFreeRecord(void* record) {
    const int index = record ? indexOf(record) : -1;
    if (index < 0) return;
    used[index] = false;
    --inUse;
}

int osRecordsInUse() {
    return inUse;
}

bool osRecordInUse(const void* record) {
    return record && indexOf(record) >= 0;
}

void osLimitAllocations(int count) {
    allowance = count;
}

void osResetRecordPool() {
    std::memset(used, 0, sizeof used);
    inUse = 0;
    allowance = -1;
}
