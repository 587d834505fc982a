/*
 * Reads and changes the current directory, turns given paths into those on disk, and searches the
 * current directory by suffix. Failures of getcwd, chdir and the full search set the error
 * indicator, and an injected fault is checked for before each. Both searches take names from the
 * kept directory listing, which osChangeDirectory starts reading, and go to the disk only to tell
 * regular files from others.
 */
#include "os/directory.h"

#include "os/ascii.h"
#include "os/directory_listing.h"
#include "os/errors.h"
#include "os/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

bool osGetCurrentDirectory(std::string& directory) {
    if (const int fault = os_detail::injectedFault(OsCall::GetCwd, "")) {
        os_detail::fail(fault, false);
        return false;
    }
    // A directory may lie deeper than PATH_MAX: the buffer grows until it fits.
    for (std::size_t size = 4096;; size *= 2) {
        std::string buffer(size, '\0');
        if (::getcwd(buffer.data(), buffer.size())) {
            directory = buffer.c_str();
            return true;
        }
        // ERANGE alone means the buffer was too small; any other error would come again at every
        // size. Doubling from 4096, the last size tried is 32 MiB.
        if (errno != ERANGE || size > (std::size_t{1} << 24)) break;
    }
    os_detail::fail(errno, false);
    return false;
}

std::string osReachablePath(const std::string& path) {
    if (path.size() < PATH_MAX) return path;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return path;
    std::string current;
    // A failed look at the current directory sets the indicator, but here it only means the path
    // is given back as it was, so the caller's indicator is put back.
    const int indicator = osErrorIndicator();
    const bool known = osGetCurrentDirectory(current);
    osSetError(indicator);
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    // The match is exact: for "/a/b/X.QLW" the current directory must read "/a/b", and the result
    // is "X.QLW".
    return known && current == directory ? path.substr(slash + 1) : path;
}

std::string osResolvePath(const std::string& path) {
    std::string resolved;
    std::size_t i = 0;
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
        resolved = "/";
        i = 1;
    }
    while (i <= path.size()) {
        std::size_t end = path.find_first_of("/\\", i);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(i, end - i);
        i = end + 1;
        // Doubled and trailing separators give empty parts, which drop out: "a//b/" becomes "a/b".
        if (part.empty()) continue;
        const bool atRoot = resolved.empty() || resolved == "/";
        const std::string joined = resolved + (atRoot ? "" : "/") + part;
        // Each part is looked up below the parts already resolved, so the order from left to right
        // matters: for "DOCS/a.txt" with "docs" on disk, the second lookup is for "docs/a.txt".
        // The dots name directories themselves and need no lookup.
        resolved = part == "." || part == ".." ? joined : osResolveName(joined);
    }
    return resolved.empty() ? path : resolved;
}

bool osChangeDirectory(const std::string& path) {
    const std::string target = osResolveName(path);
    if (const int fault = os_detail::injectedFault(OsCall::ChDir, target)) {
        os_detail::fail(fault, false);
        return false;
    }
    if (::chdir(target.c_str()) != 0) {
        os_detail::fail(errno, false);
        return false;
    }
    // Names are looked for here next: the listing is read meanwhile, between keys.
    osReadDirectoryAhead(".");
    return true;
}

std::vector<std::string> osFindFiles(const std::string& suffix, bool (*accept)(const std::string&),
                                     std::size_t limit) {
    std::vector<std::string> names;
    if (const int fault = os_detail::injectedFault(OsCall::Find, suffix)) {
        os_detail::fail(fault, false);
        return names;
    }
    // The kept listing of the directory holds the names in order: the directory itself
    // is not read again, however many entries it holds.
    const bool listed = os_detail::forEachNameEnding(".", suffix, [&](const std::string& name) {
        if (accept && !accept(name)) return true;
        struct stat st {};
        // stat follows symbolic links, so a link to a regular file counts and a dangling one does
        // not.
        if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
        // False ends the walk; since names come in sorted order, those taken by then are the first
        // ones.
        return names.size() < limit;
    });
    if (!listed) {
        os_detail::fail(errno, false);
        return names;
    }
    // The search ends with a failed step, as the directory search always did.
    osSetError(ENOENT);
    return names;
}

bool osFindFilesSoFar(const std::string& suffix, bool (*accept)(const std::string&),
                      std::size_t limit, FoundSoFar& found) {
    auto& names = found.names;
    const auto less = [](const std::string& a, const std::string& b) {
        return asciiCompareIgnoringCase(a.c_str(), b.c_str()) < 0;
    };
    return os_detail::forEachNameReadSince(".", suffix, found.from, [&](const std::string& name) {
        if (accept && !accept(name)) return;
        // Only a name that enters the first `limit` is looked at on disk.
        const auto at = std::lower_bound(names.begin(), names.end(), name, less);
        // The list is full and the name sorts after all of it: no need for a stat.
        if (names.size() >= limit && at == names.end()) return;
        // A listing begun again is read from its start, so a name already found can come by a
        // second time.
        if (std::find(names.begin(), names.end(), name) != names.end()) return;
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        names.insert(at, name);
        // The new name pushed the list one over the limit, and the last in order gives way.
        if (names.size() > limit) names.pop_back();
    });
}
