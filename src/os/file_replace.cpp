#include "os/file_replace.h"

#include "os/directory_listing.h"
#include "os/errors.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How many names are tried before a new file is given up.
constexpr int kTempAttempts = 100;

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a symbolic link leads to, so that replacing goes to it and the link stays.
std::string linkTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

void removeQuietly(const std::string& path) {
    if (!path.empty() && ::unlink(path.c_str()) == 0) os_detail::entryRemoved(path);
}

OsEntryId identityOf(const struct stat& st) {
    OsEntryId id;
    id.exists = true;
    id.regular = S_ISREG(st.st_mode);
    id.device = static_cast<unsigned long long>(st.st_dev);
    id.inode = static_cast<unsigned long long>(st.st_ino);
#if defined(__APPLE__)
    const struct timespec& modified = st.st_mtimespec;
#else
    const struct timespec& modified = st.st_mtim;
#endif
    id.modifiedNs = static_cast<long long>(modified.tv_sec) * 1000000000LL + modified.tv_nsec;
    return id;
}

// The process id in a temporary file's name ".BASE-<pid>-<n>.new" beside a target
// named BASE, or 0 when the name is not one of them.
long temporaryOwner(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() < dash + 6) return 0;
    if (rest.compare(rest.size() - 4, 4, ".new") != 0) return 0;
    const std::string pid = rest.substr(0, dash);
    const std::string serial = rest.substr(dash + 1, rest.size() - 4 - dash - 1);
    if (serial.empty() || pid.size() > 9) return 0;
    for (const char c : pid + serial)
        if (c < '0' || c > '9') return 0;
    return std::strtol(pid.c_str(), nullptr, 10);
}

// A save that was killed leaves its temporary file: before each save, those of
// processes that no longer run are removed. They are found in the kept listing of the
// directory, so that a directory of many files is not read at every save.
void removeStaleTemporaries(const std::string& target) {
    const std::string directory = directoryOf(target);
    const std::string prefix = "." + baseOf(target) + "-";
    for (const std::string& name :
         os_detail::namesStarting(directory.empty() ? "." : directory, prefix)) {
        const long pid = temporaryOwner(name, prefix);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            removeQuietly(directory + name);
    }
}

// A file the user may not write is not replaced, although the rename could: the same
// failure as a file that cannot be opened for writing.
bool mayWrite(const std::string& path) {
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return true;
    os_detail::fail(errno, false);
    return false;
}

// The new file takes the old one's owner and group where the program may give them
// (as root); elsewhere it stays the user's own, as any file the user writes.
void keepOwner(OsFile file, const std::string& target) {
    struct stat st {};
    std::string name;
    const int fd = os_detail::descriptorOf(file, name);
    if (fd < 0 || ::stat(target.c_str(), &st) != 0) return;
    if (st.st_uid == ::geteuid() && st.st_gid == ::getegid()) return;
    if (::fchown(fd, st.st_uid, st.st_gid) == 0) ::fchmod(fd, st.st_mode & 0777);
}

// After the rename the directory holds the new entry; flushing it makes the new name,
// not the old one, come back after a power cut. A file system that cannot flush a
// directory changes nothing: the file itself is in place.
void flushDirectoryOf(const std::string& path) {
    std::string directory = directoryOf(path);
    if (directory.empty()) directory = ".";
    if (os_detail::injectedFault(OsCall::Flush, directory)) return;
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

OsEntryId osEntryIdentity(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return identityOf(st);
}

OsReplacementGuard::~OsReplacementGuard() {
    if (replacement.file != kNoFile || !replacement.temp.empty()) osAbandonReplace(replacement);
}

bool osEntryInfo(const std::string& name, OsEntryInfo& info) {
    info = OsEntryInfo{};
    info.path = osResolveName(name);
    if (const int fault = os_detail::injectedFault(OsCall::Stat, info.path)) {
        os_detail::fail(fault, false);
        return false;
    }
    struct stat st {};
    if (::stat(info.path.c_str(), &st) != 0) {
        if (errno == ENOENT) return true;
        os_detail::fail(errno, false);
        return false;
    }
    info.kind = S_ISREG(st.st_mode) ? OsEntryKind::Regular : OsEntryKind::Other;
    info.isDirectory = S_ISDIR(st.st_mode);
    info.permissions = st.st_mode & 0777;
    return true;
}

OsFile osCreateBeside(const std::string& path, int permissions, std::string& tempPath) {
    const std::string stem =
        directoryOf(path) + "." + baseOf(path) + "-" + std::to_string(::getpid());
    static unsigned serial = 0;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        const std::string candidate = stem + "-" + std::to_string(++serial) + ".new";
        if (const int fault = os_detail::injectedFault(OsCall::Open, candidate)) {
            os_detail::fail(fault, false);
            return kNoFile;
        }
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            os_detail::fail(errno, false);
            return kNoFile;
        }
        // Set before anything is written, so the contents never show under wider bits.
        if (permissions != kNewFilePermissions &&
            ::fchmod(fd, static_cast<mode_t>(permissions) & 0777) != 0) {
            const int error = errno;
            ::close(fd);
            removeQuietly(candidate);
            os_detail::fail(error, false);
            return kNoFile;
        }
        os_detail::entryAdded(candidate);
        const OsFile file = os_detail::adoptDescriptor(fd, candidate);
        if (file == kNoFile) {
            ::close(fd);
            removeQuietly(candidate);
            os_detail::fail(EMFILE, false);
            return kNoFile;
        }
        tempPath = candidate;
        return file;
    }
    os_detail::fail(EEXIST, false);
    return kNoFile;
}

bool osFlush(OsFile file) {
    std::string name;
    const int fd = os_detail::descriptorOf(file, name);
    if (fd < 0) {
        os_detail::fail(EBADF, false);
        return false;
    }
    if (const int fault = os_detail::injectedFault(OsCall::Flush, name)) {
        os_detail::fail(fault, false);
        return false;
    }
    if (::fsync(fd) != 0) {
        os_detail::fail(errno, false);
        return false;
    }
    return true;
}

bool osRename(const std::string& from, const std::string& to) {
    if (const int fault = os_detail::injectedFault(OsCall::Rename, to)) {
        os_detail::fail(fault, false);
        return false;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        os_detail::fail(errno, false);
        return false;
    }
    os_detail::entryRemoved(from);
    os_detail::entryAdded(to);
    return true;
}

bool osBeginReplace(const std::string& name, OsReplacement& replacement) {
    replacement = OsReplacement{};
    OsEntryInfo info;
    if (!osEntryInfo(name, info)) return false;
    if (info.kind == OsEntryKind::Other) {
        os_detail::fail(info.isDirectory ? EISDIR : EEXIST, false);
        return false;
    }
    const bool exists = info.kind == OsEntryKind::Regular;
    replacement.target = exists ? linkTarget(info.path) : info.path;
    if (exists && !mayWrite(replacement.target)) return false;
    removeStaleTemporaries(replacement.target);
    const int permissions = exists ? static_cast<int>(info.permissions) : kNewFilePermissions;
    replacement.file = osCreateBeside(replacement.target, permissions, replacement.temp);
    if (replacement.file == kNoFile) return false;
    if (exists) keepOwner(replacement.file, replacement.target);
    return true;
}

bool osBeginReplaceEntry(const std::string& path, OsReplacement& replacement) {
    replacement = OsReplacement{};
    replacement.target = path;
    removeStaleTemporaries(path);
    replacement.file = osCreateBeside(path, kNewFilePermissions, replacement.temp);
    return replacement.file != kNoFile;
}

bool osCommitReplace(OsReplacement& replacement) {
    std::string name;
    struct stat st {};
    const int fd = os_detail::descriptorOf(replacement.file, name);
    replacement.written = fd >= 0 && ::fstat(fd, &st) == 0 ? identityOf(st) : OsEntryId{};
    const bool flushed = osFlush(replacement.file);
    const bool closed = osClose(replacement.file);
    replacement.file = kNoFile;
    if (!flushed || !closed || !osRename(replacement.temp, replacement.target)) {
        removeQuietly(replacement.temp);
        replacement.temp.clear();
        replacement.written = OsEntryId{};
        return false;
    }
    replacement.temp.clear();
    flushDirectoryOf(replacement.target);
    return true;
}

void osAbandonReplace(OsReplacement& replacement) {
    if (replacement.file != kNoFile) {
        // Already closed when a critical error closed every file: nothing to report.
        const int indicator = osErrorIndicator();
        osClose(replacement.file);
        osSetError(indicator);
    }
    replacement.file = kNoFile;
    removeQuietly(replacement.temp);
    replacement.temp.clear();
}
