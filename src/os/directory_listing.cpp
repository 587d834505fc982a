#include "os/directory_listing.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::size_t kLongestDosName = 12;

// A change to a directory within this long before it was read may share the read's
// timestamp tick: such a listing serves only until the directory is looked at again.
constexpr long kTickNs = 50'000'000;

struct Listing {
    bool valid = false;
    bool settled = false; // no change came close to the read
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    std::string names; // each name NUL-terminated, one after another
};
Listing listing;

struct DirectoryId {
    dev_t device;
    ino_t inode;
    bool operator==(const DirectoryId&) const = default;
};
std::vector<DirectoryId> savedInto;

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

long long nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string directoryPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string basePart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the kept listing is that of the directory with status st, as it stands.
bool holds(const struct stat& st) {
    return listing.valid && listing.device == st.st_dev && listing.inode == st.st_ino &&
           sameTime(listing.changed, st.st_mtim);
}

bool readListing(const std::string& directory) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return false;
    if (holds(st) && listing.settled) return true;
    DIR* d = ::opendir(directory.c_str());
    if (!d) return false;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    listing = Listing{};
    while (const dirent* e = ::readdir(d)) {
        const std::size_t length = std::strlen(e->d_name);
        if (length > kLongestDosName) continue;
        listing.names.append(e->d_name, length + 1);
    }
    ::closedir(d);
    listing.valid = true;
    listing.device = st.st_dev;
    listing.inode = st.st_ino;
    listing.changed = st.st_mtim;
    listing.settled = nanoseconds(now) - nanoseconds(st.st_mtim) > kTickNs;
    return true;
}

// After a change the program made: the listing stays the directory's if it was so
// just before, and its names are brought up to date by the caller.
bool stillHeldAfterChange(const std::string& directory) {
    if (!listing.valid) return false;
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0 || listing.device != st.st_dev ||
        listing.inode != st.st_ino) {
        return false;
    }
    listing.changed = st.st_mtim;
    return true;
}

void removeName(const std::string& base) {
    for (std::size_t at = 0; at < listing.names.size();) {
        const std::size_t length = std::strlen(listing.names.c_str() + at);
        if (base == listing.names.c_str() + at) {
            listing.names.erase(at, length + 1);
            continue;
        }
        at += length + 1;
    }
}

} // namespace

void osReadDirectoryAhead(const std::string& directory) {
    readListing(directory);
}

namespace os_detail {

bool findCaseBlind(const std::string& directory, const std::string& base, std::string& found) {
    if (base.size() > kLongestDosName) {
        // No kept name is that long: such a name is looked for in a read of its own.
        DIR* d = ::opendir(directory.c_str());
        if (!d) return false;
        bool hit = false;
        while (const dirent* e = ::readdir(d)) {
            if (::strcasecmp(e->d_name, base.c_str()) == 0) {
                found = e->d_name;
                hit = true;
                break;
            }
        }
        ::closedir(d);
        return hit;
    }
    if (!readListing(directory)) return false;
    for (std::size_t at = 0; at < listing.names.size();) {
        const char* name = listing.names.c_str() + at;
        if (::strcasecmp(name, base.c_str()) == 0) {
            found = name;
            return true;
        }
        at += std::strlen(name) + 1;
    }
    return false;
}

void entryAdded(const std::string& path) {
    if (!stillHeldAfterChange(directoryPart(path))) return;
    const std::string base = basePart(path);
    if (base.size() > kLongestDosName) return;
    removeName(base);
    listing.names.append(base.c_str(), base.size() + 1);
}

void entryRemoved(const std::string& path) {
    if (!stillHeldAfterChange(directoryPart(path))) return;
    removeName(basePart(path));
}

bool firstSaveInto(const std::string& directory) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return true;
    const DirectoryId here{st.st_dev, st.st_ino};
    if (std::find(savedInto.begin(), savedInto.end(), here) != savedInto.end()) return false;
    savedInto.push_back(here);
    return true;
}

void forgetDirectoryListing() {
    listing = Listing{};
    savedInto.clear();
}

} // namespace os_detail
