#pragma once
// Which symbolic links a file written by name may be followed through. Another user can
// plant a link in a directory everyone may write to; writing through it would replace
// whatever it leads to. So a link is followed only where the kernel's protected-links
// rule would allow it, checked here whatever the machine's own setting: the link belongs
// to the user or to the owner of its directory, or that directory is not both sticky
// and writable by everyone.

#include <string>

// Follows the links at path one by one, each checked by the rule. True with the path of
// the entry the last one leads to (path itself when it is no link; a missing entry where
// a link dangles); false (indicator EACCES, or ELOOP for a loop) when a link may not be
// followed.
bool osFollowPermittedLinks(const std::string& path, std::string& resolved);
