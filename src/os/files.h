#pragma once
// Files, opened by name in the current directory (or by a path), read, written, moved
// in and closed. os/ keeps the list of open files so that a critical error can close
// them all. Names are found case-blind: PLAN.FLW opens plan.flw when no entry has
// exactly that name.

#include <cstddef>
#include <string>

using OsFile = int; // a slot in the list of open files; -1 for none
inline constexpr OsFile kNoFile = -1;

enum class OpenMode { Read, Write, Append };

OsFile osOpen(const std::string& name, OpenMode mode);
// Bytes read or written, or -1 on failure; a read at the end delivers fewer bytes.
long osRead(OsFile file, void* buffer, std::size_t size);
long osWrite(OsFile file, const void* buffer, std::size_t size);
bool osSeek(OsFile file, long offset);
bool osClose(OsFile file);
void osCloseAll();

// How a read of a whole file ended.
enum class OsReadEnd { Whole, TooLarge, ReadFailed, NotOpened };
// Reads the file name stands for (opened as osOpen opens it) to its end into text, but
// no more than `most` bytes: TooLarge (indicator EFBIG) when it holds more, text then its
// first `most` bytes; ReadFailed with the bytes before the failure; NotOpened, text
// empty, when it cannot be opened. The indicator tells a failure.
OsReadEnd osReadWholeFile(const std::string& name, std::size_t most, std::string& text);

// Removes the directory entry at path (a link itself, never its target); false
// (indicator set) when it cannot.
bool osRemoveFile(const std::string& path);
// Whether an entry of that name exists, asked case-blind.
bool osFileExists(const std::string& name);
// Whether a regular file of that name exists, asked case-blind.
bool osRegularFileExists(const std::string& name);
// Whether the directory holds an entry of that name (found case-blind) of any kind, a
// dangling symbolic link too; true also when that cannot be told.
bool osEntryExists(const std::string& name);
// The name as it is on disk: the entry that matches exactly, else the one that matches
// regardless of case, else the name unchanged.
std::string osResolveName(const std::string& name);

namespace os_detail {
// The most files open at once.
inline constexpr int kMaxOpenFiles = 16;
// Puts a descriptor opened elsewhere in os/ into the list of open files; kNoFile (the
// descriptor left to the caller) when the list is full. device: a character device or
// pipe, whose failures are printer faults.
OsFile adoptDescriptor(int fd, const std::string& name, bool device = false);
// The descriptor of an open file and the name it was opened by; -1 when not open.
int descriptorOf(OsFile file, std::string& name);
} // namespace os_detail
