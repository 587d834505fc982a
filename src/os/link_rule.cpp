#include "os/link_rule.h"

#include "os/errors.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// As many links as the kernel follows in one lookup.
constexpr int kMaxLinks = 40;

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the entry of that owner in directory is the user's to follow or write: the
// directory is not both sticky and writable by everyone, or the entry belongs to the
// user or to the directory's owner. A directory that cannot be asked refuses.
bool ownerMayBeTrusted(uid_t owner, const std::string& directory) {
    struct stat dir {};
    if (::stat(directory.c_str(), &dir) != 0) return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || owner == ::geteuid() || owner == dir.st_uid;
}

} // namespace

bool osFollowPermittedLinks(const std::string& path, std::string& resolved) {
    std::string at = path;
    for (int followed = 0; followed <= kMaxLinks; ++followed) {
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = at;
            return true;
        }
        const std::string directory = directoryOf(at);
        if (!ownerMayBeTrusted(st.st_uid, directory)) {
            os_detail::fail(EACCES, false);
            return false;
        }
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(at.c_str(), target.data(), target.size() - 1);
        if (n < 0) {
            os_detail::fail(errno, false);
            return false;
        }
        const std::string next(target.data(), static_cast<std::size_t>(n));
        if (next.empty()) break;
        at = next[0] == '/' ? next : (directory == "/" ? "/" : directory + "/") + next;
    }
    os_detail::fail(ELOOP, false);
    return false;
}

bool osMayWriteInSharedDirectory(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    if (ownerMayBeTrusted(st.st_uid, directoryOf(path))) return true;
    os_detail::fail(EACCES, false);
    return false;
}
