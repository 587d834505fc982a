#pragma once
// The current directory and the directory search.

#include <string>
#include <vector>

// The absolute current directory; false (indicator set) when it cannot be read.
bool osGetCurrentDirectory(std::string& directory);
// A path the system can open: one as long as PATH_MAX or longer, in the current
// directory, is reached by its name alone, relative to the current directory; any
// other path is given back unchanged.
std::string osReachablePath(const std::string& path);
bool osChangeDirectory(const std::string& path);
// A path as it is on disk: each component that has no entry of exactly that name takes
// the entry that matches it regardless of case. "/" and "\\" both separate components.
// Components that match nothing are kept as given (the path then fails to open).
std::string osResolvePath(const std::string& path);
// Regular, not hidden files of the current directory whose names end in suffix, in
// any case, are of at most 12 bytes (the longest DOS name) and that accept (when given)
// takes, sorted regardless of case: at most `limit`, the first in that order. Empty
// with the indicator set when the directory cannot be searched.
std::vector<std::string> osFindFiles(const std::string& suffix,
                                     bool (*accept)(const std::string&) = nullptr,
                                     std::size_t limit = static_cast<std::size_t>(-1));
// The files osFindFiles finds, among the names of the current directory read so far
// while its listing is still being read: those read since from (a place in the listing,
// moved on) join found, which stays sorted regardless of case and at most limit long.
// False once the listing is read through (osFindFiles then gives the whole list).
struct FoundSoFar {
    std::vector<std::string> names;
    std::size_t from = 0;
};
bool osFindFilesSoFar(const std::string& suffix, bool (*accept)(const std::string&),
                      std::size_t limit, FoundSoFar& found);
