#pragma once
// What another user may have planted in a directory everyone may write to. A link
// there could lead a write to whatever it points at, a file there could take root's
// private printout under its own owner and mode. So the kernel's protected-links and
// protected-regular rules are checked here whatever the machine's own setting, root
// included: in a directory that is both sticky and writable by everyone, a link is
// followed and a regular file opened for writing only when it belongs to the user or to
// the directory's owner.

#include <string>

// Follows the links at path one by one, each checked by the rule. True with the path of
// the entry the last one leads to (path itself when it is no link; a missing entry where
// a link dangles); false (indicator EACCES, or ELOOP for a loop) when a link may not be
// followed.
bool osFollowPermittedLinks(const std::string& path, std::string& resolved);
// Whether the regular file at path (no link) may be opened for writing by the rule
// above; true for anything else and for a missing entry. False (indicator EACCES) for
// another user's file in a shared directory.
bool osMayWriteInSharedDirectory(const std::string& path);
