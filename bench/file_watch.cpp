/*
 * Notes through inotify when files in one directory are renamed into place or closed after
 * writing. The events queue up in a single descriptor, which clear empties and happened reads
 * through, so an event can be seen only once.
 */
#include "file_watch.h"

#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

FileWatch::FileWatch(const std::string& directory) {
    // Must not block: clear and happened both read until nothing is left.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) ::inotify_add_watch(fd_, directory.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
}

FileWatch::~FileWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void FileWatch::clear() {
    alignas(inotify_event) char buffer[4096];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
}

bool FileWatch::happened(const std::string& name, Clock::time_point& at) {
    alignas(inotify_event) char buffer[4096];
    // The events carry no time of their own, so the moment of asking stands for it.
    const Clock::time_point now = Clock::now();
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
            if (e->len && name == e->name) {
                at = now;
                return true;
            }
            i += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

bool FileWatch::waitFor(const std::string& name, std::chrono::milliseconds limit,
                        Clock::time_point& at) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        pollfd p{fd_, POLLIN, 0};
        // Short waits let the limit be checked again after a timeout or an interrupted poll.
        if (::poll(&p, 1, 10) <= 0) continue;
        if (happened(name, at)) return true;
    }
    return false;
}
