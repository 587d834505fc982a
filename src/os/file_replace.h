#pragma once
// Replacing a file without risking it: the new contents go to a new file beside it,
// which takes the old file's place in one step only once every byte is written and on
// the disk. Until then, and after any failure, the old file stays as it was.

#include "os/files.h"

#include <string>

enum class OsEntryKind { Missing, Regular, Other };

struct OsEntryInfo {
    OsEntryKind kind = OsEntryKind::Missing;
    bool isDirectory = false;
    // What an entry of kind Other is, for people: "a directory", "a named pipe", ...
    const char* otherKind = "";
    unsigned permissions = 0; // the rwx bits of owner, group and others
    std::string path;         // the entry's path as it is on disk
};

// What a name stands for, found case-blind as osOpen finds it and following symbolic
// links. A missing entry is an answer, not a failure; false (indicator set) only when
// the system cannot be asked.
bool osEntryInfo(const std::string& name, OsEntryInfo& info);

inline constexpr int kNewFilePermissions = -1; // as any new file gets them

// Which file a directory entry is, told without following a symbolic link.
struct OsEntryId {
    bool exists = false;
    bool regular = false; // a regular file (a link is not one)
    unsigned long long device = 0, inode = 0;
    long long size = 0;
    long long modifiedNs = 0; // the last change of its contents, which a user can set back
    long long changedNs = 0;  // the inode's last change, which no user can set back
};
OsEntryId osEntryIdentity(const std::string& path);
// The same for the file path leads to, through symbolic links: one stat.
OsEntryId osFileIdentity(const std::string& path);
inline bool sameContents(const OsEntryId& a, const OsEntryId& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}
inline bool sameEntry(const OsEntryId& a, const OsEntryId& b) {
    return a.exists && b.exists && a.device == b.device && a.inode == b.inode;
}

struct OsReplacement {
    OsFile file = kNoFile; // the new file, to be written with osWrite
    std::string target;    // the entry it will replace (or create)
    std::string temp;      // the new file's own path until then
    OsEntryId written;     // after a commit: the file now at target
    // The target was free and must stay so: the commit never replaces an entry that
    // appeared there meanwhile (another process's file, a link), and fails with EEXIST.
    bool keepsTaken = false;
};

// Abandons a replacement still under way when the scope is left by any path, a signal
// unwinding through a message included.
struct OsReplacementGuard {
    OsReplacement& replacement;
    ~OsReplacementGuard();
};

// Starts replacing the regular file name stands for (case-blind: plan.flw for
// PLAN.FLW), or creating it, with newPermissions, when there is none. A symbolic link
// is followed (its target is replaced) only where the link rule allows it
// (link_rule.h). The new file gets the old one's permission bits, and its owner and
// group where the program may give them. Fails (indicator set) when the name stands
// for anything but a regular file, a link that may not be followed, another user's
// file in a shared directory (link_rule.h), a file the user may not write or one
// without any write bit (EACCES, also for root), or the new file cannot be made.
// Temporary files of this program in the target's directory whose process has ended
// are removed first. The new file has its permission bits from the moment it exists.
bool osBeginReplace(const std::string& name, OsReplacement& replacement,
                    int newPermissions = kNewFilePermissions);
// Starts creating a file at name, which must be free (case-blind; a dangling link
// takes the name too): EEXIST otherwise. The commit keeps the name free of anything
// that appeared meanwhile (keepsTaken).
bool osBeginCreate(const std::string& name, OsReplacement& replacement,
                   int permissions = kNewFilePermissions);
// Starts replacing the directory entry at path itself: a symbolic link there is
// replaced, never followed; the new file gets the permission bits given. With
// replacing false the entry was found free, and the commit keeps it so (keepsTaken).
bool osBeginReplaceEntry(const std::string& path, OsReplacement& replacement,
                         int permissions = kNewFilePermissions, bool replacing = true);
// Flushes and closes the new file, puts it in the target's place and flushes the
// directory, so that the new name survives a power cut. On failure the new file is
// removed and the target stays as it was; a directory flush that fails after the rename
// fails the commit too, as the new name may not survive. With keepsTaken the step that
// puts it there cannot replace: an entry that appeared at the target stays, and the
// commit fails with EEXIST.
bool osCommitReplace(OsReplacement& replacement);
// Closes and removes the new file; the target stays as it was.
void osAbandonReplace(OsReplacement& replacement);
