/*
 * Turns inotify events on watched directories into four kinds of change. One non-blocking
 * descriptor, opened by the first watch, is shared by all watches, whose numbers tell the
 * directories apart. Events queue in the kernel until the caller drains them. On other systems no
 * watch is ever given and nothing is reported.
 */
#include "os/directory_watch.h"

#include "os/errors.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace os_detail {

#if defined(__linux__)

namespace {

// One notification for all the watches, opened with the first; -1 until then, -2 where
// it cannot be had.
int notification = -1;

constexpr std::uint32_t kChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr std::uint32_t kWatched = kChanges | IN_ONLYDIR;

// Overflow is tested first, as it concerns no single watch; a mask with none of the other tested
// bits counts as Removed, so the caller filters first.
DirectoryChange changeOf(std::uint32_t mask) {
    if (mask & IN_Q_OVERFLOW) return DirectoryChange::Lost;
    if (mask & IN_IGNORED) return DirectoryChange::Unwatched;
    return mask & (IN_CREATE | IN_MOVED_TO) ? DirectoryChange::Added : DirectoryChange::Removed;
}

} // namespace

int watchDirectory(const std::string& path) {
    if (injectedFault(OsCall::Watch, path)) return -1;
    if (notification == -1) {
        notification = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (notification < 0) notification = -2;
    }
    if (notification < 0) return -1;
    const int watch = ::inotify_add_watch(notification, path.c_str(), kWatched);
    return watch < 0 ? -1 : watch;
}

void unwatchDirectory(int watch) {
    // The kernel answers a removal with IN_IGNORED, so a later drain may still report Unwatched
    // for this number.
    if (notification >= 0 && watch >= 0) ::inotify_rm_watch(notification, watch);
}

void takeDirectoryChanges(void (*seen)(int watch, DirectoryChange change, const char* name)) {
    if (notification < 0) return;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(notification, buffer, sizeof buffer);
        // An empty queue fails with EAGAIN rather than blocking, which ends the drain.
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Moved on before the filter below, so skipped events are passed too; len counts the
            // name's padding: "abc.txt" takes 16 + 16 = 32 bytes.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (!(e->mask & (kChanges | IN_Q_OVERFLOW | IN_IGNORED))) continue;
            const DirectoryChange change = changeOf(e->mask);
            seen(change == DirectoryChange::Lost ? -1 : e->wd, change, e->len ? e->name : "");
        }
    }
}

void closeDirectoryWatches() {
    if (notification >= 0) ::close(notification);
    // Also clears -2, so the next watch tries to open a notification again.
    notification = -1;
}

#else

// Without a notification the listing goes by the directory's modification time.
int watchDirectory(const std::string&) {
    return -1;
}
void unwatchDirectory(int) {}
void takeDirectoryChanges(void (*)(int, DirectoryChange, const char*)) {}
void closeDirectoryWatches() {}

#endif

} // namespace os_detail
