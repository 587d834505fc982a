#pragma once
// The system error indicator, the critical-error hook and the fault-injection seam.
// Every os/ call that fails sets the indicator to its errno. A failure that means the
// device itself failed goes through the critical-error hook first; the call then
// reports ENOENT, as if the file had not been there.

#include <string>

// Which os/ operation a fault is injected into.
enum class OsCall {
    Open,
    Read,
    Write,
    Seek,
    Close,
    Find,
    GetCwd,
    ChDir,
    Run,
    Flush,
    Rename,
    Stat,
    Any
};

int osErrorIndicator();
// A short description of an error indicator's value, for a message outside the screen.
std::string osErrorText(int error);
void osResetError();
void osSetError(int error);

// Device information handed to the hook: the top bit marks a device that is not a
// disk (a printer), as the hook's callers expect.
inline constexpr int kNotADisk = 0x8000;
// Critical-error codes handed to the hook.
inline constexpr int kWriteProtected = 0;
inline constexpr int kDriveNotReady = 2;
inline constexpr int kGeneralFailure = 12;

using CriticalErrorHook = void (*)(int errorCode, int deviceInfo);
void osSetCriticalErrorHook(CriticalErrorHook hook);
// How many failures the hook has reported so far: an operation compares it before and
// after its work to know whether the user has already been told.
int osCriticalErrorCount();

// Makes the next call of the given kind whose file name contains nameContains (any
// name when empty) fail with error. Handles without a name match on "". With passFirst,
// that many matching calls succeed before the one that fails.
void osInjectFault(OsCall call, int error, const std::string& nameContains = "", int passFirst = 0);
void osClearFaults();

namespace os_detail {
// An injected fault for this call, or 0.
int takeFault(OsCall call, const std::string& name);
// Records a failure: runs the critical-error hook where errno means a device failure
// and returns the errno the caller must report. isDevice: a character device or pipe.
int fail(int error, bool isDevice);
} // namespace os_detail
