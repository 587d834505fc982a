#include "os/print_sink.h"

#include "os/background_task.h"
#include "os/errors.h"
#include "os/link_rule.h"
#include "os/printer_device.h"
#include "os/process.h"
#include "os/retry.h"
#include "os/signals.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a write waits for the device at a time before it looks for a signal that
// asks the program to end.
constexpr int kWaitSliceMs = 100;

// The spoolers tried, in order.
const std::vector<std::string> kSpoolers = {"lp", "lpr"};

bool isDevice(mode_t mode) {
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

// Opens a device or file for writing. A named pipe is opened without waiting for a
// reader; the descriptor blocks again afterwards, so that the printout follows the
// reader's pace. A file the printout creates or replaces (create) is reached through a
// symbolic link only where the link rule allows it, is never another user's in a shared
// directory (link_rule.h), and never one without a write bit.
bool openDevice(const std::string& name, PrintSink& sink, bool create) {
    std::string path = name;
    if (create && !osFollowPermittedLinks(name, path)) return false;
    struct stat st {};
    const bool statted = ::stat(path.c_str(), &st) == 0;
    const bool device = statted && isDevice(st.st_mode);
    if (const int fault = os_detail::injectedFault(OsCall::Open, path)) {
        os_detail::fail(fault, device);
        return false;
    }
    if (create && statted && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        os_detail::fail(EACCES, false);
        return false;
    }
    if (create && !osMayWriteInSharedDirectory(path)) return false;
    // The links are followed already: one put there since is not.
    const int flags = create ? O_CREAT | O_TRUNC | O_NOFOLLOW : 0;
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | flags | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && os_detail::retryAfter(errno));
    if (fd < 0) {
        // A pipe that nobody reads is a printer that is not there, not a failing one.
        if (errno == ENXIO && statted && S_ISFIFO(st.st_mode)) {
            osSetError(ENXIO);
            return false;
        }
        os_detail::fail(errno, device);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat opened {};
    sink.device = ::fstat(fd, &opened) == 0 && isDevice(opened.st_mode);
    sink.file = os_detail::adoptDescriptor(fd, path, sink.device);
    if (sink.file == kNoFile) {
        ::close(fd);
        os_detail::fail(EMFILE, false);
        return false;
    }
    return true;
}

bool startSpooler(PrintSink& sink) {
    sink.file = osStartFed(kSpoolers, sink.spooler);
    sink.utf8 = true;
    return sink.file != kNoFile;
}

// Waits until the device takes bytes, for one slice at most: false when the slice
// ran out or a signal came, so that the caller looks at its signals again.
bool deviceReady(int fd) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, osWaitWithin(kWaitSliceMs));
    return ready != 0 && !(ready < 0 && errno == EINTR);
}

bool failWrite(PrintSink& sink, int error) {
    os_detail::fail(error, sink.device);
    sink.failed = true;
    return false;
}

} // namespace

bool osOpenPrinter(const std::string& deviceName, PrintSink& sink) {
    sink = PrintSink{};
    const PrinterTarget target = printerTarget(deviceName);
    switch (target.kind) {
    case PrinterKind::Parallel:
        // A missing port is a printer that is not there: creating a file in /dev would
        // swallow every printout.
        return openDevice(parallelPrinterPath(target.port), sink, false);
    case PrinterKind::Spooler:
        return startSpooler(sink);
    case PrinterKind::File:
        return openDevice(osResolveName(deviceName), sink, true);
    case PrinterKind::Invalid:
        break;
    }
    osSetError(ENOENT);
    return false;
}

PrintSink osFileSink(OsFile file) {
    PrintSink sink;
    sink.file = file;
    sink.utf8 = true;
    return sink;
}

bool osPrint(PrintSink& sink, const void* bytes, std::size_t size) {
    if (sink.failed) return false;
    std::string name;
    const int fd = os_detail::descriptorOf(sink.file, name);
    // Closed by a critical error: the rest of the printout goes nowhere.
    if (fd < 0) {
        sink.failed = true;
        osSetError(EBADF);
        return false;
    }
    if (const int fault = os_detail::injectedFault(OsCall::Write, name))
        return failWrite(sink, fault);
    const auto* in = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        if (osTerminationSignal()) {
            sink.failed = true;
            osSetError(EINTR);
            return false;
        }
        if (!deviceReady(fd)) {
            // A stalled printout holds unsaved work as long as anything else does.
            osRunBackgroundTaskWhenDue();
            if (sink.stopWaiting && sink.stopWaiting()) {
                sink.failed = sink.stopped = true;
                osSetError(EINTR);
                return false;
            }
            continue;
        }
        const ssize_t n = ::write(fd, in + done, size - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return failWrite(sink, errno);
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool osClosePrinter(PrintSink& sink) {
    bool delivered = !sink.failed;
    std::string name;
    if (os_detail::descriptorOf(sink.file, name) >= 0 && !osClose(sink.file)) delivered = false;
    // A spooler that never ends (or never reads) is ended by a key, as a stalled
    // printer is: a stop, not a failure.
    if (sink.spooler > 0 && osWaitFor(sink.spooler, sink.stopWaiting) != 0) {
        if (osErrorIndicator() == EINTR && !osTerminationSignal()) sink.stopped = true;
        if (delivered && !sink.stopped) osSetError(EIO);
        delivered = false;
    }
    const bool stopped = sink.stopped;
    sink = PrintSink{};
    sink.stopped = stopped;
    return delivered;
}
