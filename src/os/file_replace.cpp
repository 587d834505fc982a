#include "os/file_replace.h"

#include "os/ascii.h"
#include "os/directory_listing.h"
#include "os/errors.h"
#include "os/link_rule.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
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

void removeQuietly(const std::string& path) {
    if (!path.empty() && ::unlink(path.c_str()) == 0) os_detail::entryRemoved(path);
}

long long nanoseconds(const struct timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

OsEntryId identityOf(const struct stat& st) {
    OsEntryId id;
    id.exists = true;
    id.regular = S_ISREG(st.st_mode);
    id.device = static_cast<unsigned long long>(st.st_dev);
    id.inode = static_cast<unsigned long long>(st.st_ino);
    id.size = static_cast<long long>(st.st_size);
#if defined(__APPLE__)
    id.modifiedNs = nanoseconds(st.st_mtimespec);
    id.changedNs = nanoseconds(st.st_ctimespec);
#else
    id.modifiedNs = nanoseconds(st.st_mtim);
    id.changedNs = nanoseconds(st.st_ctim);
#endif
    return id;
}

// The process id in a temporary file's name ".BASE-<pid>-<n>.new", or 0 when the name
// is not one of them.
long temporaryOwner(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    // BASE may hold dashes itself: the last two start the pid and the serial.
    const auto serialDash = name.find_last_of('-');
    if (serialDash == std::string::npos || serialDash < 2) return 0;
    const auto pidDash = name.find_last_of('-', serialDash - 1);
    if (pidDash == std::string::npos || pidDash < 2) return 0;
    const std::string rest = name.substr(pidDash + 1);
    const auto dash = rest.find('-');
    constexpr std::size_t kEnding = os_detail::kTemporaryEnding.size();
    if (dash == 0 || dash == std::string::npos || rest.size() < dash + 2 + kEnding) return 0;
    if (!rest.ends_with(os_detail::kTemporaryEnding)) return 0;
    const std::string pid = rest.substr(0, dash);
    const std::string serial = rest.substr(dash + 1, rest.size() - kEnding - dash - 1);
    if (serial.empty() || pid.size() > 9) return 0;
    for (const char c : pid + serial)
        if (!isAsciiDigit(c)) return 0;
    return std::strtol(pid.c_str(), nullptr, 10);
}

// A save, an autosave or a printout that was killed leaves its temporary file: before
// each of them, those in the target's directory whose process no longer runs are
// removed, whichever file they were to replace. They are found in the kept listing of
// the directory, so that a directory of many files is not read at every save.
void removeStaleTemporaries(const std::string& target) {
    const std::string directory = directoryOf(target);
    for (const std::string& name :
         os_detail::namesStarting(directory.empty() ? "." : directory, ".")) {
        const long pid = temporaryOwner(name);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            removeQuietly(directory + name);
    }
}

// A file the user may not write is not replaced, although the rename could: the same
// failure as a file that cannot be opened for writing. A file without any write bit is
// read-only for everyone, root included.
bool mayWrite(const std::string& path, unsigned permissions) {
    if ((permissions & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return true;
    os_detail::fail((permissions & 0222) != 0 ? errno : EACCES, false);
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
// directory at all changes nothing; a flush that fails (an I/O error) leaves the new
// name unsure, so the save is not reported done.
bool flushDirectoryOf(const std::string& path) {
    std::string directory = directoryOf(path);
    if (directory.empty()) directory = ".";
    if (const int fault = os_detail::injectedFault(OsCall::Flush, directory)) {
        os_detail::fail(fault, false);
        return false;
    }
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A directory the user may search but not read cannot be opened to be flushed.
    if (fd < 0) return true;
    const int flushed = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (flushed == 0 || error == EINVAL || error == ENOTSUP || error == EROFS) return true;
    os_detail::fail(error, false);
    return false;
}

const char* otherKindOf(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

} // namespace

OsEntryId osEntryIdentity(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    return identityOf(st);
}

OsEntryId osFileIdentity(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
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
    info.otherKind = otherKindOf(st.st_mode);
    info.permissions = st.st_mode & 0777;
    return true;
}

namespace {

// The umask may have taken bits of the mode a new file belongs with (a chart of 0644
// under a umask of 077): they are given back, which widens the file only up to that
// mode. True when nothing was missing or the bits were given.
bool giveBitsTheUmaskTook(int fd, mode_t mode) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    return (st.st_mode & 0777) == mode || ::fchmod(fd, mode) == 0;
}

// A new, empty file in the directory of path under a hidden name of its own, open for
// writing; tempPath receives its path.
OsFile osCreateBeside(const std::string& path, int permissions, std::string& tempPath) {
    const std::string stem =
        directoryOf(path) + "." + baseOf(path) + "-" + std::to_string(::getpid());
    static unsigned serial = 0;
    for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
        const std::string candidate =
            stem + "-" + std::to_string(++serial) + std::string(os_detail::kTemporaryEnding);
        if (const int fault = os_detail::injectedFault(OsCall::Open, candidate)) {
            os_detail::fail(fault, false);
            return kNoFile;
        }
        // Created with its final bits, so that no instant shows it to more users than
        // the file it becomes.
        const mode_t mode =
            permissions == kNewFilePermissions ? 0666 : static_cast<mode_t>(permissions) & 0777;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) {
            os_detail::fail(errno, false);
            return kNoFile;
        }
        if (permissions != kNewFilePermissions && !giveBitsTheUmaskTook(fd, mode)) {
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

// Puts what was written to the file onto the disk.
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

// Puts the entry at from at to, where nothing may stand: one step that fails with
// EEXIST when to exists, however it came there. Where the system or the file system
// lacks that rename, a hard link made at to fails the same way, and from then goes.
int renameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return -1;
#elif defined(__APPLE__) && defined(RENAME_EXCL)
    if (::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0) return 0;
    if (errno != EINVAL && errno != ENOTSUP) return -1;
#endif
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

// Puts the entry at from in the place of to, in one step; with keepsTaken only where
// to is free.
bool osRename(const std::string& from, const std::string& to, bool keepsTaken) {
    if (const int fault = os_detail::injectedFault(OsCall::Rename, to)) {
        os_detail::fail(fault, false);
        return false;
    }
    const int renamed = keepsTaken ? renameNoReplace(from, to) : ::rename(from.c_str(), to.c_str());
    if (renamed != 0) {
        os_detail::fail(errno, false);
        return false;
    }
    os_detail::entryRemoved(from);
    os_detail::entryAdded(to);
    return true;
}

} // namespace

bool osBeginReplace(const std::string& name, OsReplacement& replacement, int newPermissions) {
    replacement = OsReplacement{};
    OsEntryInfo info;
    if (!osEntryInfo(name, info)) return false;
    if (info.kind == OsEntryKind::Other) {
        os_detail::fail(info.isDirectory ? EISDIR : EEXIST, false);
        return false;
    }
    const bool exists = info.kind == OsEntryKind::Regular;
    replacement.target = info.path;
    // The link itself stays; what it leads to is replaced, where it may be followed.
    if (exists && !osFollowPermittedLinks(info.path, replacement.target)) return false;
    if (exists && !osMayWriteInSharedDirectory(replacement.target)) return false;
    if (exists && !mayWrite(replacement.target, info.permissions)) return false;
    removeStaleTemporaries(replacement.target);
    const int permissions = exists ? static_cast<int>(info.permissions) : newPermissions;
    replacement.file = osCreateBeside(replacement.target, permissions, replacement.temp);
    if (replacement.file == kNoFile) return false;
    if (exists) keepOwner(replacement.file, replacement.target);
    return true;
}

bool osBeginCreate(const std::string& name, OsReplacement& replacement, int permissions) {
    replacement = OsReplacement{};
    if (osEntryExists(name)) {
        os_detail::fail(EEXIST, false);
        return false;
    }
    return osBeginReplaceEntry(name, replacement, permissions, false);
}

bool osBeginReplaceEntry(const std::string& path, OsReplacement& replacement, int permissions,
                         bool replacing) {
    replacement = OsReplacement{};
    replacement.target = path;
    replacement.keepsTaken = !replacing;
    removeStaleTemporaries(path);
    replacement.file = osCreateBeside(path, permissions, replacement.temp);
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
    if (!flushed || !closed ||
        !osRename(replacement.temp, replacement.target, replacement.keepsTaken)) {
        removeQuietly(replacement.temp);
        replacement.temp.clear();
        replacement.written = OsEntryId{};
        return false;
    }
    replacement.temp.clear();
    if (flushDirectoryOf(replacement.target)) return true;
    replacement.written = OsEntryId{};
    return false;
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
