#pragma once
// Names found whatever their case without reading a large directory again and again:
// one listing of the directory last looked in is kept while the directory stays as it
// was (its modification time), and the program's own changes to it are noted in the
// listing instead of making it stale. Only names of up to 12 bytes, the longest a DOS
// name can be, sorted regardless of case, and the temporary files of saves are kept, so
// that a listing of 100,000 entries stays small and a name is found at once.

#include <string>
#include <string_view>
#include <vector>

// Reads the directory's listing now, while nothing waits for it (the title screen).
void osReadDirectoryAhead(const std::string& directory);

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
// Forgets the listing: for tests.
void forgetDirectoryListing();
} // namespace os_detail
