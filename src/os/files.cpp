/*
 * Keeps a fixed table of open descriptors and hands out slot numbers as handles, which reading,
 * writing, seeking and closing look up again. A name is first resolved to its spelling on disk,
 * then opened, and the resolved path stays in the slot. Failures go to os_detail::fail together
 * with whether a device is concerned. Opening for writing and removing also tell the kept
 * directory listing, which name lookup falls back on. The table is shared by all callers and takes
 * no lock.
 */
#include "os/files.h"

#include "os/ascii.h"
#include "os/directory_listing.h"
#include "os/errors.h"
#include "os/retry.h"
#include "os/signals.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using os_detail::kMaxOpenFiles;

struct OpenFile {
    // Negative marks the slot as free; every search of the table relies on this.
    int fd = -1;
    bool device = false;
    std::string name;
};
OpenFile openFiles[kMaxOpenFiles];

bool isDeviceMode(mode_t mode) {
    return S_ISCHR(mode) || S_ISFIFO(mode);
}

bool pathIsDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && isDeviceMode(st.st_mode);
}

// Null for a handle out of range or a free slot. Slots are reused, so a handle kept after its file
// was closed may later stand for another file.
OpenFile* slot(OsFile file) {
    if (file < 0 || file >= kMaxOpenFiles || openFiles[file].fd < 0) return nullptr;
    return &openFiles[file];
}

// A call on a handle that is not open (closed by a critical error, say).
int badHandle() {
    osSetError(EBADF);
    errno = EBADF;
    return -1;
}

} // namespace

// Exactly, in capitals and in small letters first: most names are found so without
// reading the directory. The rest come from the one listing kept of it.
std::string osResolveName(const std::string& name) {
    struct stat st {};
    // lstat, not stat: a dangling link with exactly this name counts as found.
    if (name.empty() || ::lstat(name.c_str(), &st) == 0) return name;
    const auto slash = name.find_last_of('/');
    // "data/Plan.flw" gives dir "data", base "Plan.flw" and head "data/"; "/Plan.flw" gives dir
    // "/" and head "/"; a bare name gives dir "." and an empty head, so the result gains no "./".
    const std::string dir =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    const std::string head = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    for (const std::string& cased : {asciiUpper(base), asciiLower(base)}) {
        if (cased != base && ::lstat((head + cased).c_str(), &st) == 0) return head + cased;
    }
    std::string found;
    return os_detail::findCaseBlind(dir, base, found) ? head + found : name;
}

bool osRemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) {
        os_detail::entryRemoved(path);
        return true;
    }
    os_detail::fail(errno, false);
    return false;
}

bool osFileExists(const std::string& name) {
    struct stat st {};
    return ::stat(osResolveName(name).c_str(), &st) == 0;
}

bool osEntryExists(const std::string& name) {
    struct stat st {};
    return ::lstat(osResolveName(name).c_str(), &st) == 0 || errno != ENOENT;
}

bool osRegularFileExists(const std::string& name) {
    struct stat st {};
    return ::stat(osResolveName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

OsFile osOpen(const std::string& name, OpenMode mode) {
    int index = 0;
    while (index < kMaxOpenFiles && openFiles[index].fd >= 0)
        ++index;
    const std::string path = osResolveName(name);
    // Checked before the open, since opening for writing would already have created or emptied a
    // file that no slot could hold.
    if (index == kMaxOpenFiles) {
        os_detail::fail(EMFILE, false);
        return kNoFile;
    }
    if (const int fault = os_detail::injectedFault(OsCall::Open, path)) {
        os_detail::fail(fault, pathIsDevice(path));
        return kNoFile;
    }
    int flags = O_RDONLY;
    if (mode == OpenMode::Write) flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (mode == OpenMode::Append) flags = O_WRONLY | O_CREAT | O_APPEND;
    // What is read is opened without waiting, so a named pipe cannot block the program.
    if (mode == OpenMode::Read) flags |= O_NONBLOCK;
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && os_detail::retryAfter(errno));
    if (fd < 0) {
        os_detail::fail(errno, pathIsDevice(path));
        return kNoFile;
    }
    struct stat st {};
    // Asked of the descriptor, not the path, so the answer is about the file really opened even if
    // the name has changed hands since.
    const bool statted = ::fstat(fd, &st) == 0;
    const bool device = statted && isDeviceMode(st.st_mode);
    if (mode == OpenMode::Read) {
        // Charts, data files and help are read only from regular files: anything else
        // counts as a file that is not there.
        if (!statted || !S_ISREG(st.st_mode)) {
            ::close(fd);
            os_detail::fail(ENOENT, false);
            return kNoFile;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    // Only these modes can have created the entry; the kept listing must learn of it or a later
    // case-blind lookup could miss it.
    if (mode != OpenMode::Read && statted && S_ISREG(st.st_mode)) os_detail::entryAdded(path);
    openFiles[index] = {fd, device, path};
    return index;
}

namespace {

// Runs io on an open file's descriptor once the fault hook has let it: its result, or -1
// (indicator set) when the file is not open, a fault is injected or io fails.
template <typename Io> long onOpenFile(OsFile file, OsCall call, Io io) {
    OpenFile* f = slot(file);
    if (!f) return badHandle();
    if (const int fault = os_detail::injectedFault(call, f->name)) {
        os_detail::fail(fault, f->device);
        return -1;
    }
    const long n = io(f->fd);
    if (n < 0) {
        os_detail::fail(errno, f->device);
        return -1;
    }
    return n;
}

} // namespace

long osRead(OsFile file, void* buffer, std::size_t size) {
    return onOpenFile(file, OsCall::Read, [&](int fd) {
        return static_cast<long>(os_detail::readFully(fd, buffer, size));
    });
}

long osWrite(OsFile file, const void* buffer, std::size_t size) {
    return onOpenFile(file, OsCall::Write, [&](int fd) {
        return static_cast<long>(os_detail::writeFully(fd, buffer, size));
    });
}

bool osSeek(OsFile file, long offset) {
    // The new offset comes back, so 0 is a success when seeking to the start.
    return onOpenFile(file, OsCall::Seek, [&](int fd) {
               return static_cast<long>(::lseek(fd, offset, SEEK_SET));
           }) >= 0;
}

bool osClose(OsFile file) {
    OpenFile* f = slot(file);
    if (!f) {
        badHandle();
        return false;
    }
    // Copied out because the slot is cleared before the close: the handle is gone even when
    // closing fails.
    const int fd = f->fd;
    const bool device = f->device;
    const std::string name = f->name;
    *f = OpenFile{};
    const int fault = os_detail::injectedFault(OsCall::Close, name);
    // The close comes first in the condition, so an injected fault still releases the descriptor;
    // that fault is then reported in preference to errno.
    if (::close(fd) < 0 || fault) {
        os_detail::fail(fault ? fault : errno, device);
        return false;
    }
    return true;
}

OsReadEnd osReadWholeFile(const std::string& name, std::size_t most, std::string& text) {
    text.clear();
    const OsFile file = osOpen(name, OpenMode::Read);
    if (file == kNoFile) return OsReadEnd::NotOpened;
    char buffer[8192];
    // With most = 10000 and a longer file, the first read asks for 8192 bytes and the second for
    // 1809; the resulting 10001 bytes show that the file is too large, and the last one is cut off
    // again.
    long got = 0;
    // A byte more than `most` tells a file that holds more.
    while (text.size() <= most &&
           (got = osRead(file, buffer, std::min(sizeof buffer, most + 1 - text.size()))) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    osClose(file);
    if (got < 0) return OsReadEnd::ReadFailed;
    if (text.size() <= most) return OsReadEnd::Whole;
    text.resize(most);
    osSetError(EFBIG);
    return OsReadEnd::TooLarge;
}

// Closes directly, past the fault hook and without reporting failures. Handles still held by
// callers then fail with EBADF until their slot is taken again.
void osCloseAll() {
    for (OpenFile& f : openFiles) {
        if (f.fd >= 0) ::close(f.fd);
        f = OpenFile{};
    }
}

namespace os_detail {

// On success the table owns the descriptor, and osClose or osCloseAll will close it.
OsFile adoptDescriptor(int fd, const std::string& name, bool device) {
    for (int index = 0; index < kMaxOpenFiles; ++index) {
        if (openFiles[index].fd >= 0) continue;
        openFiles[index] = {fd, device, name};
        return index;
    }
    return kNoFile;
}

// The descriptor stays the table's, so the caller must not close it. For a handle that is not
// open, name is left untouched and, unlike in osRead or osWrite, no error is set.
int descriptorOf(OsFile file, std::string& name) {
    const OpenFile* f = slot(file);
    if (!f) return -1;
    name = f->name;
    return f->fd;
}

} // namespace os_detail
