/*
 * Keeps a list of planned failures that takeFault, installed as the os fault hook, searches in the
 * order they were added. A fault is removed as it fires; 0 means the call goes ahead.
 */
#include "testing/fault_injection.h"

#include <vector>

namespace {

struct Fault {
    OsCall call;
    int error;
    std::string name;
    int passFirst;
};
std::vector<Fault> faults;

int takeFault(OsCall call, const std::string& name) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->call != call && it->call != OsCall::Any) continue;
        if (!it->name.empty() && name.find(it->name) == std::string::npos) continue;
        // A fault still counting down lets this call past, but later entries are tried and may
        // fail it.
        if (it->passFirst > 0) {
            --it->passFirst;
            continue;
        }
        const int error = it->error;
        faults.erase(it);
        return error;
    }
    return 0;
}

} // namespace

void osInjectFault(OsCall call, int error, const std::string& nameContains, int passFirst) {
    osSetFaultHook(takeFault);
    faults.push_back({call, error, nameContains, passFirst});
}

void osClearFaults() {
    faults.clear();
}
