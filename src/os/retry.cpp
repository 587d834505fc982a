#include "os/retry.h"

#include "os/signals.h"

#include <cerrno>
#include <unistd.h>

namespace os_detail {

bool retryAfter(int error) {
    return error == EINTR && !osTerminationSignal();
}

ssize_t readFully(int fd, void* buffer, std::size_t size) {
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < size) {
        const ssize_t n = ::read(fd, out + done, size - done);
        if (n < 0 && retryAfter(errno)) continue;
        // What came before an error is given as a short read, as read itself would;
        // the next read meets the error.
        if (n < 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

ssize_t writeFully(int fd, const void* buffer, std::size_t size) {
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < size) {
        const ssize_t n = ::write(fd, in + done, size - done);
        if (n < 0 && retryAfter(errno)) continue;
        if (n < 0) return -1;
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        done += static_cast<std::size_t>(n);
        // A signal that cut the write short is no EINTR, but it asks the same: the rest
        // would wait for a device that may never take it.
        if (done < size && osTerminationSignal()) {
            errno = EINTR;
            return -1;
        }
    }
    return static_cast<ssize_t>(done);
}

} // namespace os_detail
