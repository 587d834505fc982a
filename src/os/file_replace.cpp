#include "os/file_replace.h"

#include "os/errors.h"

#include <cerrno>
#include <cstdlib>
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
    if (!path.empty()) ::unlink(path.c_str());
}

} // namespace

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
    const int permissions = exists ? static_cast<int>(info.permissions) : kNewFilePermissions;
    replacement.file = osCreateBeside(replacement.target, permissions, replacement.temp);
    return replacement.file != kNoFile;
}

bool osCommitReplace(OsReplacement& replacement) {
    const bool flushed = osFlush(replacement.file);
    const bool closed = osClose(replacement.file);
    replacement.file = kNoFile;
    if (!flushed || !closed || !osRename(replacement.temp, replacement.target)) {
        removeQuietly(replacement.temp);
        replacement.temp.clear();
        return false;
    }
    replacement.temp.clear();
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
