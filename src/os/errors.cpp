#include "os/errors.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

int errorIndicator = 0;
CriticalErrorHook criticalHook = nullptr;
int criticalErrors = 0;

struct Fault {
    OsCall call;
    int error;
    std::string name;
    int passFirst;
};
std::vector<Fault> faults;

// The hook's error code for a failure, or -1 when the failure is an ordinary one.
int criticalCode(int error, bool isDevice) {
    if (isDevice) {
        switch (error) {
        case EIO:
        case ENXIO:
        case ENODEV:
        case EPIPE:
        case EBUSY:
            return kGeneralFailure;
        default:
            return -1;
        }
    }
    switch (error) {
    case EROFS:
        return kWriteProtected;
    case EIO:
        return kGeneralFailure;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
    case ENODEV:
    case ENXIO:
        return kDriveNotReady;
    default:
        return -1;
    }
}

} // namespace

int osErrorIndicator() {
    return errorIndicator;
}
std::string osErrorText(int error) {
    return std::strerror(error);
}

void osResetError() {
    errorIndicator = 0;
}
void osSetError(int error) {
    errorIndicator = error;
}

void osSetCriticalErrorHook(CriticalErrorHook hook) {
    criticalHook = hook;
}

int osCriticalErrorCount() {
    return criticalErrors;
}

void osInjectFault(OsCall call, int error, const std::string& nameContains, int passFirst) {
    faults.push_back({call, error, nameContains, passFirst});
}

void osClearFaults() {
    faults.clear();
}

namespace os_detail {

int takeFault(OsCall call, const std::string& name) {
    for (auto it = faults.begin(); it != faults.end(); ++it) {
        if (it->call != call && it->call != OsCall::Any) continue;
        if (!it->name.empty() && name.find(it->name) == std::string::npos) continue;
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

int fail(int error, bool isDevice) {
    const int code = criticalCode(error, isDevice);
    if (code >= 0 && criticalHook) {
        ++criticalErrors;
        criticalHook(code, isDevice ? kNotADisk : 0);
        error = ENOENT;
    }
    errorIndicator = error;
    errno = error;
    return error;
}

} // namespace os_detail
