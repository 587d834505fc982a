#pragma once
// The system error indicator, the critical-error hook and the fault seam.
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
    Watch, // the change notification on a directory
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
CriticalErrorHook osCriticalErrorHook();
// How many failures the hook has reported so far: an operation compares it before and
// after its work to know whether the user has already been told.
int osCriticalErrorCount();

// The fault seam: before each call os/ asks the hook, with the call's kind and its file
// name ("" for a handle without one), whether the call is to fail, and with which
// errno (0: go ahead). Null by default.
using FaultHook = int (*)(OsCall call, const std::string& name);
void osSetFaultHook(FaultHook hook);

namespace os_detail {
// The errno the fault hook asks this call to fail with, or 0.
int injectedFault(OsCall call, const std::string& name);
// Records a failure: runs the critical-error hook where errno means a device failure
// and returns the errno the caller must report. isDevice: a character device or pipe.
int fail(int error, bool isDevice);
} // namespace os_detail
