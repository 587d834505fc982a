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

void osFreeRecord(void* record) {
    if (!record) return;
    const auto offset = static_cast<unsigned char*>(record) - &pool[0][0];
    const int index = static_cast<int>(offset / static_cast<long>(kRecordSize));
    if (index < 0 || index >= kPoolRecords || !used[index]) return;
    used[index] = false;
    --inUse;
}

int osRecordsInUse() {
    return inUse;
}

void osLimitAllocations(int count) {
    allowance = count;
}

void osResetRecordPool() {
    std::memset(used, 0, sizeof used);
    inUse = 0;
    allowance = -1;
}
