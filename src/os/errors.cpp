/*
 * Keeps an error indicator separate from errno and passes critical failures to a registered hook.
 * os_detail::fail sorts an error with criticalCode, tells the hook if the class calls for it, then
 * stores the result in both the indicator and errno. The fault hook supplies error numbers for
 * calls that are to fail, 0 meaning none.
 */
#include "os/errors.h"

#include <cerrno>
#include <cstring>

namespace {

int errorIndicator = 0;
CriticalErrorHook criticalHook = nullptr;
int criticalErrors = 0;

// Tests register a hook that makes chosen calls fail; in the program it stays null.
FaultHook faultHook = nullptr;

// The hook's error code for a failure, or -1 when the failure is an ordinary one.
int criticalCode(int error, bool isDevice) {
    // The target decides the class: ENODEV is kGeneralFailure on a device but kDriveNotReady on a
    // disk, and EPIPE is critical only on a device.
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

CriticalErrorHook osCriticalErrorHook() {
    return criticalHook;
}

int osCriticalErrorCount() {
    return criticalErrors;
}

void osSetFaultHook(FaultHook hook) {
    faultHook = hook;
}

namespace os_detail {

int injectedFault(OsCall call, const std::string& name) {
    return faultHook ? faultHook(call, name) : 0;
}

int fail(int error, bool isDevice) {
    const int code = criticalCode(error, isDevice);
    if (code >= 0 && criticalHook) {
        ++criticalErrors;
        criticalHook(code, isDevice ? kNotADisk : 0);
        // Once the hook has been told, callers see ENOENT instead of the real error, such as
        // EROFS. With no hook set, EROFS is kept.
        error = ENOENT;
    }
    errorIndicator = error;
    errno = error;
    return error;
}

} // namespace os_detail
