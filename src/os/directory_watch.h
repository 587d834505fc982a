#pragma once
// The kernel's change notification on directories (inotify on Linux): a kept listing
// learns of every entry added or removed, by this program or any other, without reading
// the directory again. Where the system has none, every call says so and the listing
// falls back to the directory's modification time.

#include <string>

namespace os_detail {

enum class DirectoryChange {
    Added,    // an entry of that name appeared (created, or renamed into it)
    Removed,  // the entry of that name went (removed, or renamed away)
    Lost,     // changes were lost (the kernel's queue overflowed): every listing is stale
    Unwatched // the directory itself is gone or can no longer be watched
};

// Starts watching the directory at path; its watch number, or -1 where no watch can be
// set (no notification on this system, or its limits reached).
int watchDirectory(const std::string& path);
// Stops the watch (the listing of that directory is given up).
void unwatchDirectory(int watch);
// Hands every change noted since the last call to seen, in the order they happened;
// watch is -1 for Lost.
void takeDirectoryChanges(void (*seen)(int watch, DirectoryChange change, const char* name));
// Stops every watch and the notification itself: for tests.
void closeDirectoryWatches();

} // namespace os_detail
