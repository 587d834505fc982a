/*
 * Wraps opendir and readdir: both forward to the next definition in load order and count non-null
 * results alone, so a failed open or the end of a directory adds nothing.
 */
#include "directory_reads.h"

#include <dirent.h>
#include <dlfcn.h>

namespace {
long openedCount = 0;
long entryCount = 0;
} // namespace

extern "C" DIR* opendir(const char* path) {
    using Next = DIR* (*)(const char*);
    // RTLD_NEXT skips this wrapper, which would otherwise find and call itself.
    static const auto next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "opendir"));
    DIR* directory = next(path);
    if (directory) ++openedCount;
    return directory;
}

extern "C" dirent* readdir(DIR* directory) {
    using Next = dirent* (*)(DIR*);
    static const auto next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "readdir"));
    dirent* entry = next(directory);
    if (entry) ++entryCount;
    return entry;
}

namespace directory_reads {
void reset() {
    openedCount = entryCount = 0;
}
long opened() {
    return openedCount;
}
long entries() {
    return entryCount;
}
} // namespace directory_reads
