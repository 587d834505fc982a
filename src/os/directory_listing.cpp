#include "os/directory_listing.h"

#include "os/ascii.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr std::size_t kLongestDosName = 12;

// A temporary file of a save, kept apart from the names a DOS name can match.
bool temporary(const char* name, std::size_t length) {
    const std::string_view whole(name, length);
    return whole.starts_with('.') && length > os_detail::kTemporaryEnding.size() &&
           whole.ends_with(os_detail::kTemporaryEnding);
}

// A change to a directory within this long before it was read may share the read's
// timestamp tick: such a listing serves only until the directory is looked at again.
constexpr long kTickNs = 50'000'000;

struct Listing {
    bool valid = false;
    bool settled = false; // no change came close to the read
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    std::string names;                // each name NUL-terminated, one after another
    std::vector<std::uint32_t> order; // where the names start, sorted regardless of case
    std::vector<std::string> temporaries;
};
Listing listing;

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
        if (temporary(e->d_name, length)) listing.temporaries.emplace_back(e->d_name);
        if (length > kLongestDosName) continue;
        listing.order.push_back(static_cast<std::uint32_t>(listing.names.size()));
        listing.names.append(e->d_name, length + 1);
    }
    ::closedir(d);
    const char* names = listing.names.c_str();
    std::sort(listing.order.begin(), listing.order.end(),
              [names](std::uint32_t a, std::uint32_t b) {
                  return asciiCompareIgnoringCase(names + a, names + b) < 0;
              });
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

// The first name of the listing not before base, regardless of case.
std::vector<std::uint32_t>::iterator firstFrom(const std::string& base) {
    const char* names = listing.names.c_str();
    return std::lower_bound(listing.order.begin(), listing.order.end(), base,
                            [names](std::uint32_t at, const std::string& name) {
                                return asciiCompareIgnoringCase(names + at, name) < 0;
                            });
}

void removeName(const std::string& base) {
    for (auto at = firstFrom(base);
         at != listing.order.end() && asciiSameIgnoringCase(listing.names.c_str() + *at, base);) {
        if (base == listing.names.c_str() + *at) {
            at = listing.order.erase(at); // its bytes stay, unlisted
        } else {
            ++at;
        }
    }
}

void addName(const std::string& base) {
    const auto at = firstFrom(base);
    for (auto same = at;
         same != listing.order.end() && asciiSameIgnoringCase(listing.names.c_str() + *same, base);
         ++same) {
        if (base == listing.names.c_str() + *same) return;
    }
    const auto offset = static_cast<std::uint32_t>(listing.names.size());
    listing.names.append(base.c_str(), base.size() + 1);
    listing.order.insert(at, offset);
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
            if (asciiSameIgnoringCase(e->d_name, base)) {
                found = e->d_name;
                hit = true;
                break;
            }
        }
        ::closedir(d);
        return hit;
    }
    if (!readListing(directory)) return false;
    const auto at = firstFrom(base);
    if (at == listing.order.end() || !asciiSameIgnoringCase(listing.names.c_str() + *at, base)) {
        return false;
    }
    found = listing.names.c_str() + *at;
    return true;
}

std::vector<std::string> namesStarting(const std::string& directory, const std::string& prefix) {
    std::vector<std::string> matching;
    if (!readListing(directory)) return matching;
    for (const std::string& name : listing.temporaries)
        if (name.starts_with(prefix)) matching.push_back(name);
    return matching;
}

void entryAdded(const std::string& path) {
    if (!stillHeldAfterChange(directoryPart(path))) return;
    const std::string base = basePart(path);
    if (temporary(base.c_str(), base.size())) listing.temporaries.push_back(base);
    if (base.size() <= kLongestDosName) addName(base);
}

void entryRemoved(const std::string& path) {
    if (!stillHeldAfterChange(directoryPart(path))) return;
    const std::string base = basePart(path);
    auto& t = listing.temporaries;
    t.erase(std::remove(t.begin(), t.end(), base), t.end());
    removeName(base);
}

void forgetDirectoryListing() {
    listing = Listing{};
}

} // namespace os_detail
