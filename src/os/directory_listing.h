#pragma once
// Names found whatever their case without reading a large directory again and again:
// the listings of the few directories last looked in are kept, sorted regardless of
// case, and kept current by the kernel's change notification on each directory (where
// the system has none, by the directory's modification time, the program's own changes
// noted in the listing). Only names of up to 12 bytes, the longest a DOS name can be,
// and the temporary files of saves are kept, so that a listing of 100,000 entries stays
// small and a name is found at once.
//
// A listing is read in pieces, a thousand names or a millisecond's sorting at a time,
// between keys: a key typed meanwhile goes first. A look that needs the listing before
// it is complete reads the rest at once, except in a large directory for a name of few
// letters, whose spellings are tried one by one instead (64 lookups cost less than the
// rest of 100,000 names).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Begins reading the directory's listing, to be read in pieces while no key waits (the
// title screen, a new current directory). A listing complete and current stays.
void osReadDirectoryAhead(const std::string& directory);
// Whether a listing has pieces left to read, and reads the next piece.
bool osDirectoryPieceWaiting();
void osReadDirectoryPiece();
// Whether the directory's names are at hand without a wait: its listing read through,
// or the directory small enough to read at once.
bool osDirectoryListed(const std::string& directory);

namespace os_detail {
// The entry of directory whose name matches base regardless of case, into found; false
// when there is none (or the directory cannot be read).
bool findCaseBlind(const std::string& directory, const std::string& base, std::string& found);
// The program itself added (or removed) the entry at path.
void entryAdded(const std::string& path);
void entryRemoved(const std::string& path);
// A temporary file of a save is named ".NAME-<pid>-<n>" and this ending.
inline constexpr std::string_view kTemporaryEnding = ".new";
// The temporary files of saves (".NAME-<pid>-<n>.new") in directory whose names start
// with prefix (exactly): the listing keeps them apart.
std::vector<std::string> namesStarting(const std::string& directory, const std::string& prefix);
// Hands take each name of directory of up to 12 bytes that ends in suffix regardless of
// case and does not begin with a dot, sorted regardless of case, until take returns
// false; false when the directory cannot be read.
bool forEachNameEnding(const std::string& directory, std::string_view suffix,
                       const std::function<bool(const std::string&)>& take);
// While directory's listing is still being read: hands take each name read since from
// (a place in the listing, moved on past them) as forEachNameEnding would, unsorted;
// false when no listing of it is being read (read through, or none begun).
bool forEachNameReadSince(const std::string& directory, std::string_view suffix, std::size_t& from,
                          const std::function<void(const std::string&)>& take);
// Forgets every listing and watch: for tests.
void forgetDirectoryListing();
} // namespace os_detail
