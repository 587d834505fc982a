#include "os/directory_listing.h"

#include "os/ascii.h"
#include "os/directory_watch.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace {

using os_detail::DirectoryChange;

constexpr std::size_t kLongestDosName = 12;
constexpr int kKeptListings = 3;
// A piece of reading: about what one read of the directory gives (32 KB of short names).
constexpr int kPieceEntries = 1024;
// Sorting: blocks of this many names are sorted first, then merged in pairs, pass by
// pass; a piece of sorting moves at least kSortPiece names.
constexpr std::size_t kSortBlock = 1024;
constexpr std::size_t kSortPiece = 64 * 1024;
// A directory this small (in the size the system gives it, some 800 short names) is
// read at once when a look needs it.
constexpr off_t kSmallDirectoryBytes = 32 * 1024;
// While a large directory is still being read, a name of at most this many letters is
// looked for by its spellings: at most 64 lookups, about a millisecond.
constexpr int kMostTriedLetters = 6;
// Changes noted while a listing is read wait for it; beyond this many it is read again.
constexpr std::size_t kMostHeldChanges = 4096;
// Without notification: a change to a directory within this long before it was read may
// share the read's timestamp tick, so such a listing serves only the look it was read for.
constexpr long kTickNs = 50'000'000;

enum class Stage : std::uint8_t { Unread, Reading, Sorting, Complete };

struct HeldChange {
    bool added;
    std::string name;
};

struct Listing {
    Stage stage = Stage::Unread;
    dev_t device = 0;
    ino_t inode = 0;
    int watch = -1;       // -1: no notification; the modification time tells
    bool stale = false;   // changes were lost: read again before the next look
    timespec changed{};   // without notification: the directory's time as read
    bool settled = false; // without notification: no change came close to the read
    DIR* reading = nullptr;
    std::string names;                 // each name NUL-terminated, one after another
    std::vector<std::uint32_t> order;  // where the names start; sorted once complete
    std::vector<std::uint32_t> merged; // sorting: the pass being written
    std::size_t width = 0, at = 0;     // sorting: runs of width merged up to at (0: blocks)
    std::vector<std::string> temporaries;
    std::vector<HeldChange> held; // noted while reading, applied once complete
    unsigned long used = 0;
};
Listing listings[kKeptListings];
unsigned long uses = 0;

// A temporary file of a save, kept apart from the names a DOS name can match.
bool temporary(std::string_view name) {
    return name.starts_with('.') && name.size() > os_detail::kTemporaryEnding.size() &&
           name.ends_with(os_detail::kTemporaryEnding);
}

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

void reset(Listing& l) {
    if (l.reading) ::closedir(l.reading);
    os_detail::unwatchDirectory(l.watch);
    l = Listing{};
}

Listing* find(const struct stat& st) {
    for (Listing& l : listings)
        if (l.stage != Stage::Unread && l.device == st.st_dev && l.inode == st.st_ino) return &l;
    return nullptr;
}

Listing* touched(Listing* l) {
    l->used = ++uses;
    return l;
}

// A place for a new listing: an unused one, else the one looked in longest ago.
Listing& freePlace() {
    Listing* oldest = &listings[0];
    for (Listing& l : listings) {
        if (l.stage == Stage::Unread) return l;
        if (l.used < oldest->used) oldest = &l;
    }
    reset(*oldest);
    return *oldest;
}

// Begins the listing of directory (status st) from nothing, in place of old where
// given: the watch first, so that no change made while it is read goes unseen.
Listing* begin(const std::string& directory, const struct stat& st, Listing* old) {
    if (old) reset(*old);
    Listing& l = old ? *old : freePlace();
    l.device = st.st_dev;
    l.inode = st.st_ino;
    l.watch = os_detail::watchDirectory(directory);
    l.reading = ::opendir(directory.c_str());
    if (!l.reading) {
        const int error = errno;
        reset(l);
        errno = error;
        return nullptr;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    l.changed = st.st_mtim;
    l.settled = nanoseconds(now) - nanoseconds(st.st_mtim) > kTickNs;
    l.stage = Stage::Reading;
    return touched(&l);
}

// The first name of the listing not before base, regardless of case.
std::vector<std::uint32_t>::iterator firstFrom(Listing& l, const std::string& base) {
    const char* names = l.names.c_str();
    return std::lower_bound(l.order.begin(), l.order.end(), base,
                            [names](std::uint32_t at, const std::string& name) {
                                return asciiCompareIgnoringCase(names + at, name) < 0;
                            });
}

void removeName(Listing& l, const std::string& base) {
    for (auto at = firstFrom(l, base);
         at != l.order.end() && asciiSameIgnoringCase(l.names.c_str() + *at, base);) {
        if (base == l.names.c_str() + *at) {
            at = l.order.erase(at); // its bytes stay, unlisted
        } else {
            ++at;
        }
    }
}

void addName(Listing& l, const std::string& base) {
    const auto at = firstFrom(l, base);
    for (auto same = at;
         same != l.order.end() && asciiSameIgnoringCase(l.names.c_str() + *same, base); ++same) {
        if (base == l.names.c_str() + *same) return;
    }
    const auto offset = static_cast<std::uint32_t>(l.names.size());
    l.names.append(base.c_str(), base.size() + 1);
    l.order.insert(at, offset);
}

// A change to a complete listing: an entry added or removed.
void applyChange(Listing& l, bool added, const std::string& base) {
    auto& t = l.temporaries;
    if (temporary(base)) {
        t.erase(std::remove(t.begin(), t.end(), base), t.end());
        if (added) t.push_back(base);
    }
    if (base.size() > kLongestDosName) return;
    if (added) {
        addName(l, base);
    } else {
        removeName(l, base);
    }
}

// What the notification tells, for the listing it concerns.
void noteChange(int watch, DirectoryChange change, const char* name) {
    for (Listing& l : listings) {
        if (l.stage == Stage::Unread || l.watch < 0) continue;
        if (change == DirectoryChange::Lost) {
            l.stale = true;
            l.held.clear();
        } else if (l.watch != watch) {
            continue;
        } else if (change == DirectoryChange::Unwatched) {
            l.watch = -1; // already gone
            reset(l);
        } else if (l.stage == Stage::Complete) {
            applyChange(l, change == DirectoryChange::Added, name);
        } else if (l.held.size() < kMostHeldChanges) {
            l.held.push_back({change == DirectoryChange::Added, name});
        } else {
            l.stale = true;
            l.held.clear();
        }
    }
}

void takeChanges() {
    os_detail::takeDirectoryChanges(noteChange);
}

void readPiece(Listing& l) {
    for (int i = 0; i < kPieceEntries; ++i) {
        const dirent* e = ::readdir(l.reading);
        if (!e) {
            ::closedir(l.reading);
            l.reading = nullptr;
            l.stage = Stage::Sorting;
            return;
        }
        const std::string_view name(e->d_name);
        if (temporary(name)) l.temporaries.emplace_back(name);
        if (name.size() > kLongestDosName) continue;
        l.order.push_back(static_cast<std::uint32_t>(l.names.size()));
        l.names.append(name.data(), name.size() + 1);
    }
}

// The listing sorted: the changes noted meanwhile come in, and what the sorting and
// the growth took beyond the listing's own size is given back.
void completeListing(Listing& l) {
    l.stage = Stage::Complete;
    std::vector<std::uint32_t>().swap(l.merged);
    l.order.shrink_to_fit();
    l.names.shrink_to_fit();
    for (const HeldChange& change : l.held)
        applyChange(l, change.added, change.name);
    std::vector<HeldChange>().swap(l.held);
}

// One piece of the sorting: blocks sorted first, then runs merged in pairs, pass by pass.
void sortPiece(Listing& l) {
    const char* names = l.names.c_str();
    const auto less = [names](std::uint32_t a, std::uint32_t b) {
        return asciiCompareIgnoringCase(names + a, names + b) < 0;
    };
    const std::size_t n = l.order.size();
    for (std::size_t moved = 0; moved < kSortPiece && l.width < n;) {
        const auto from = l.order.begin(); // each pass swaps the halves
        if (l.width == 0) {
            const std::size_t end = std::min(n, l.at + kSortBlock);
            std::sort(from + static_cast<long>(l.at), from + static_cast<long>(end), less);
            moved += end - l.at;
            l.at = end == n ? 0 : end;
            if (end == n) l.width = kSortBlock;
            continue;
        }
        l.merged.resize(n);
        const std::size_t middle = std::min(n, l.at + l.width), end = std::min(n, middle + l.width);
        std::merge(from + static_cast<long>(l.at), from + static_cast<long>(middle),
                   from + static_cast<long>(middle), from + static_cast<long>(end),
                   l.merged.begin() + static_cast<long>(l.at), less);
        moved += end - l.at;
        l.at = end == n ? 0 : end;
        if (end == n) {
            l.order.swap(l.merged);
            l.width *= 2;
        }
    }
    if (l.width >= n) completeListing(l);
}

void readFurther(Listing& l) {
    takeChanges();
    if (l.stage == Stage::Reading) {
        readPiece(l);
    } else if (l.stage == Stage::Sorting) {
        sortPiece(l);
    }
}

// Whether the complete listing l is the directory's as it stands (status st), the
// notification's changes taken.
bool current(const Listing& l, const struct stat& st) {
    if (l.stage != Stage::Complete || l.stale) return false;
    if (l.watch >= 0) return true;
    return sameTime(l.changed, st.st_mtim) && l.settled;
}

// The complete listing of directory as it stands, read now as far as it must be;
// nullptr when the directory cannot be read.
Listing* listed(const std::string& directory) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return nullptr;
    takeChanges();
    Listing* l = find(st);
    if (l && current(*l, st)) return touched(l);
    // Without notification, a directory changed since its read began is read afresh.
    const bool outdated = l && (l->stale || (l->watch < 0 && !sameTime(l->changed, st.st_mtim)));
    if (!l || l->stage == Stage::Complete || outdated) l = begin(directory, st, l);
    if (!l) return nullptr;
    while (l->stage != Stage::Complete && l->stage != Stage::Unread)
        readFurther(*l);
    return l->stage == Stage::Complete ? touched(l) : nullptr;
}

int letterCount(const std::string& name) {
    return static_cast<int>(std::count_if(name.begin(), name.end(), isAsciiLetter));
}

// Whether a look for base in directory tries its spellings rather than wait for the
// rest of the directory's listing: a large directory not yet at hand, a short name.
bool spellingsFirst(const std::string& directory, const std::string& base) {
    if (letterCount(base) > kMostTriedLetters) return false;
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0 || st.st_size <= kSmallDirectoryBytes) return false;
    takeChanges();
    const Listing* l = find(st);
    return !l || !current(*l, st);
}

// The entry whose name is one of base's spellings (each letter in either case).
bool trySpellings(const std::string& directory, const std::string& base, std::string& found) {
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < base.size(); ++i)
        if (isAsciiLetter(base[i])) letters.push_back(i);
    const std::string head = directory == "/" ? "/" : directory + "/";
    std::string spelling = base;
    for (unsigned mask = 0; mask < 1u << letters.size(); ++mask) {
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const char c = base[letters[k]];
            spelling[letters[k]] = mask >> k & 1 ? asciiLower(c) : asciiUpper(c);
        }
        struct stat st {};
        if (::lstat((head + spelling).c_str(), &st) == 0) {
            found = spelling;
            return true;
        }
    }
    return false;
}

// A name longer than any kept is looked for in a read of its own.
bool findInOwnRead(const std::string& directory, const std::string& base, std::string& found) {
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

// The program's own change to the directory at path: a listing without notification
// notes it and stays the directory's, if it was so just before.
void ownChange(const std::string& path, bool added) {
    struct stat st {};
    if (::stat(directoryPart(path).c_str(), &st) != 0) return;
    Listing* l = find(st);
    if (!l || l->watch >= 0) return; // the notification tells of it
    if (l->stage != Stage::Complete) {
        l->stale = true;
        return;
    }
    l->changed = st.st_mtim;
    applyChange(*l, added, basePart(path));
}

// A name a look for files ending in suffix takes: not hidden, ending so in any case.
bool endsAs(std::string_view name, std::string_view suffix) {
    return !name.starts_with('.') && name.size() >= suffix.size() &&
           asciiSameIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

} // namespace

void osReadDirectoryAhead(const std::string& directory) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return;
    takeChanges();
    Listing* l = find(st);
    if (l && !l->stale && (l->stage != Stage::Complete || current(*l, st))) return;
    begin(directory, st, l);
}

bool osDirectoryPieceWaiting() {
    return std::any_of(std::begin(listings), std::end(listings), [](const Listing& l) {
        return l.stage == Stage::Reading || l.stage == Stage::Sorting;
    });
}

void osReadDirectoryPiece() {
    Listing* next = nullptr;
    for (Listing& l : listings)
        if ((l.stage == Stage::Reading || l.stage == Stage::Sorting) &&
            (!next || l.used > next->used))
            next = &l;
    if (next) readFurther(*next);
}

bool osDirectoryListed(const std::string& directory) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0 || st.st_size <= kSmallDirectoryBytes) return true;
    const Listing* l = find(st);
    return l && l->stage == Stage::Complete;
}

namespace os_detail {

bool findCaseBlind(const std::string& directory, const std::string& base, std::string& found) {
    if (base.size() > kLongestDosName) return findInOwnRead(directory, base, found);
    if (spellingsFirst(directory, base)) {
        osReadDirectoryAhead(directory);
        return trySpellings(directory, base, found);
    }
    Listing* l = listed(directory);
    if (!l) return false;
    const auto at = firstFrom(*l, base);
    if (at == l->order.end() || !asciiSameIgnoringCase(l->names.c_str() + *at, base)) return false;
    found = l->names.c_str() + *at;
    return true;
}

std::vector<std::string> namesStarting(const std::string& directory, const std::string& prefix) {
    std::vector<std::string> matching;
    if (const Listing* l = listed(directory))
        for (const std::string& name : l->temporaries)
            if (name.starts_with(prefix)) matching.push_back(name);
    return matching;
}

bool forEachNameEnding(const std::string& directory, std::string_view suffix,
                       const std::function<bool(const std::string&)>& take) {
    const Listing* l = listed(directory);
    if (!l) return false;
    const char* names = l->names.c_str();
    for (const std::uint32_t at : l->order) {
        const std::string_view name(names + at);
        if (!endsAs(name, suffix)) continue;
        if (!take(std::string(name))) break;
    }
    return true;
}

bool forEachNameReadSince(const std::string& directory, std::string_view suffix, std::size_t& from,
                          const std::function<void(const std::string&)>& take) {
    struct stat st {};
    if (::stat(directory.c_str(), &st) != 0) return false;
    const Listing* l = find(st);
    if (!l || (l->stage != Stage::Reading && l->stage != Stage::Sorting)) return false;
    // Names are only appended while a listing is read; one begun again starts over.
    if (from > l->names.size()) from = 0;
    for (; from < l->names.size(); from += std::strlen(l->names.c_str() + from) + 1) {
        const std::string_view name(l->names.c_str() + from);
        if (endsAs(name, suffix)) take(std::string(name));
    }
    return true;
}

void entryAdded(const std::string& path) {
    ownChange(path, true);
}

void entryRemoved(const std::string& path) {
    ownChange(path, false);
}

void forgetDirectoryListing() {
    for (Listing& l : listings)
        reset(l);
    closeDirectoryWatches();
    uses = 0;
}

} // namespace os_detail
