#include "harness.h"

#include "files/chart_file.h"
#include "os/directory.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "testing/probes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// While watched, each directory put on the disk, with what plan.flw holds at that
// moment: the seam shows the flush point, this shows the flush itself.
bool watchingFlushes = false;
std::vector<std::string> chartAtDirectoryFlush;

// The path an open descriptor stands for.
std::string pathOf(int fd) {
    char path[4096];
    const ssize_t n =
        ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool isTemporary(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".new") == 0;
}

// Temporaries whose bytes were put on the disk, by their paths.
std::vector<std::string> temporariesFlushed;

extern "C" int fsync(int fd) {
    using Next = int (*)(int);
    static const auto next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (watchingFlushes && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::ifstream chart("plan.flw");
        chartAtDirectoryFlush.emplace_back(std::istreambuf_iterator<char>(chart),
                                           std::istreambuf_iterator<char>());
    }
    const int done = next(fd);
    if (watchingFlushes && done == 0 && S_ISREG(st.st_mode) && isTemporary(pathOf(fd)))
        temporariesFlushed.push_back(pathOf(fd));
    return done;
}

// Each mode a temporary had when its bits were changed, before the change: what another
// user could open it with until then.
std::vector<unsigned> temporaryModesBeforeChmod;

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    using Next = int (*)(int, mode_t);
    static const auto next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "fchmod"));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && isTemporary(pathOf(fd)))
        temporaryModesBeforeChmod.push_back(st.st_mode & 0777);
    return next(fd, mode);
}

// While set, renameat2 is missing, as on a system or a file system without it.
bool withoutRenameAt2 = false;

extern "C" int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to,
                         unsigned int flags) noexcept {
    using Next = int (*)(int, const char*, int, const char*, unsigned int);
    static const auto next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "renameat2"));
    if (withoutRenameAt2) {
        errno = ENOSYS;
        return -1;
    }
    return next(fromDirectory, from, toDirectory, to, flags);
}

namespace {

namespace fs = std::filesystem;

class FileReplaceTest : public ProgramTest {};

TEST_F(FileReplaceTest, TheOldFileStaysUntilTheNewOneIsCommitted) {
    writeFile("plan.flw", "old");
    OsReplacement r;
    ASSERT_TRUE(osBeginReplace(dir + "/PLAN.FLW", r));
    EXPECT_EQ(r.target, dir + "/plan.flw");
    EXPECT_EQ(osWrite(r.file, "new", 3), 3);
    // Meanwhile the old file is whole and the new one is hidden from the search.
    EXPECT_EQ(readFile("plan.flw"), "old");
    EXPECT_EQ(osFindFiles(".flw"), std::vector<std::string>{"plan.flw"});
    ASSERT_TRUE(osCommitReplace(r));
    EXPECT_EQ(readFile("plan.flw"), "new");
    EXPECT_EQ(osOpenFileCount(), 0);

    ASSERT_TRUE(osBeginReplace("plan.flw", r));
    osWrite(r.file, "lost", 4);
    osAbandonReplace(r);
    EXPECT_EQ(readFile("plan.flw"), "new");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".shipped", "plan.flw"}));
}

TEST_F(FileReplaceTest, ANewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(027);
    OsReplacement r;
    ASSERT_TRUE(osBeginReplace("NEW.FLW", r));
    ASSERT_TRUE(osCommitReplace(r));
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat("NEW.FLW", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(FileReplaceTest, EntriesAreTold) {
    writeFile("a.flw", "");
    ::chmod("a.flw", 0604);
    fs::create_directory("d.flw");
    OsEntryInfo info;
    ASSERT_TRUE(osEntryInfo("A.FLW", info));
    EXPECT_EQ(info.kind, OsEntryKind::Regular);
    EXPECT_EQ(info.permissions, 0604u);
    EXPECT_EQ(info.path, "a.flw");
    ASSERT_TRUE(osEntryInfo("D.FLW", info));
    EXPECT_EQ(info.kind, OsEntryKind::Other);
    ASSERT_TRUE(osEntryInfo("NONE.FLW", info));
    EXPECT_EQ(info.kind, OsEntryKind::Missing);
    EXPECT_EQ(osErrorIndicator(), 0);

    OsReplacement r;
    EXPECT_FALSE(osBeginReplace("D.FLW", r));
    EXPECT_EQ(osErrorIndicator(), EISDIR);
}

// The os/ calls made, in order, as the fault seam sees them.
std::vector<std::pair<OsCall, std::string>> callsSeen;
int recordCall(OsCall call, const std::string& name) {
    callsSeen.push_back({call, name});
    return 0;
}

TEST_F(FileReplaceTest, TheDirectoryIsFlushedAfterTheRename) {
    writeFile("plan.flw", "old");
    callsSeen.clear();
    chartAtDirectoryFlush.clear();
    osSetFaultHook(recordCall);
    watchingFlushes = true;
    OsReplacement r;
    ASSERT_TRUE(osBeginReplace("PLAN.FLW", r));
    osWrite(r.file, "new", 3);
    ASSERT_TRUE(osCommitReplace(r));
    watchingFlushes = false;
    osSetFaultHook(nullptr);
    EXPECT_EQ(chartAtDirectoryFlush, std::vector<std::string>{"new"});
    const auto rename = std::find_if(callsSeen.begin(), callsSeen.end(),
                                     [](const auto& c) { return c.first == OsCall::Rename; });
    ASSERT_NE(rename, callsSeen.end());
    EXPECT_NE(std::find(rename, callsSeen.end(), std::make_pair(OsCall::Flush, std::string("."))),
              callsSeen.end());
}

// A chart's bytes are on the disk before its new file takes the old one's name: a power
// cut after the rename must not leave an empty chart.
std::vector<std::string> flushedAtTheRename;
int noteFlushesAtTheRename(OsCall call, const std::string&) {
    if (call == OsCall::Rename) flushedAtTheRename = temporariesFlushed;
    return 0;
}

TEST_F(FileReplaceTest, TheChartIsOnTheDiskBeforeTheRename) {
    writeFile("PLAN.FLW", "old");
    temporariesFlushed.clear();
    flushedAtTheRename.clear();
    watchingFlushes = true;
    osSetFaultHook(noteFlushesAtTheRename);
    EXPECT_TRUE(writeChartFile("PLAN.FLW"));
    osSetFaultHook(nullptr);
    watchingFlushes = false;
    ASSERT_EQ(flushedAtTheRename.size(), 1u);
    EXPECT_NE(flushedAtTheRename[0].find("/.PLAN.FLW-"), std::string::npos);
}

// A temporary, a recovery file and a print file exist with their final permission bits
// from the first instant: never wider, not even until a chmod. Where the umask took
// bits the file belongs with, they are given back, up to those bits and no further.
TEST_F(FileReplaceTest, ANewFileIsNeverWiderThanItsFinalMode) {
    const struct {
        const char* what;
        mode_t umask;
        int existing; // the mode of the file replaced, or -1 for a new one
        int given;    // the bits asked for a new file, or kNewFilePermissions
        unsigned final;
    } cases[] = {
        {"a private chart replaced", 022, 0600, kNewFilePermissions, 0600},
        {"a private chart's recovery file", 022, -1, 0600, 0600},
        {"a private chart's print file, no umask", 0, -1, 0600, 0600},
        {"a shared chart under a strict umask", 077, 0644, kNewFilePermissions, 0644},
        {"a new chart", 027, -1, kNewFilePermissions, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove("PLAN.FLW");
        if (c.existing >= 0) {
            writeFile("PLAN.FLW", "old");
            ::chmod("PLAN.FLW", static_cast<mode_t>(c.existing));
        }
        temporaryModesBeforeChmod.clear();
        const mode_t before = ::umask(c.umask);
        OsReplacement r;
        const bool begun = c.existing >= 0 ? osBeginReplace("PLAN.FLW", r)
                                           : osBeginReplaceEntry("PLAN.FLW", r, c.given);
        ::umask(before);
        ASSERT_TRUE(begun);
        struct stat st {};
        ASSERT_EQ(::stat(r.temp.c_str(), &st), 0);
        const unsigned atFirstWrite = st.st_mode & 0777;
        ASSERT_TRUE(osCommitReplace(r));
        ASSERT_EQ(::stat("PLAN.FLW", &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.final);
        EXPECT_EQ(atFirstWrite, c.final);
        for (const unsigned mode : temporaryModesBeforeChmod)
            EXPECT_EQ(mode & ~c.final, 0u) << std::oct << mode << " before its chmod";
    }
}

// Where the name must stay free up to the last step, that step never replaces what
// appeared there: with renameat2, and with a link where it is missing.
TEST_F(FileReplaceTest, TheLastStepOfANewFileNeverReplaces) {
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "link, then unlink" : "renameat2");
        withoutRenameAt2 = missing;
        for (const bool taken : {false, true}) {
            std::filesystem::remove("NEW.FLW");
            OsReplacement r;
            ASSERT_TRUE(osBeginCreate("NEW.FLW", r));
            osWrite(r.file, "mine", 4);
            if (taken) writeFile("NEW.FLW", "another's");
            EXPECT_EQ(osCommitReplace(r), !taken);
            EXPECT_EQ(osErrorIndicator(), taken ? EEXIST : 0);
            osResetError();
            EXPECT_EQ(readFile("NEW.FLW"), taken ? "another's" : "mine");
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2)
                << "a temporary was left";
        }
        withoutRenameAt2 = false;
    }
    // A name taken before the start, by a link that leads nowhere too.
    fs::create_symlink("nowhere", "LINK.FLW");
    OsReplacement r;
    EXPECT_FALSE(osBeginCreate("link.flw", r));
    EXPECT_EQ(osErrorIndicator(), EEXIST);
}

// A process id that is certain not to run: a child that has ended and been reaped.
pid_t endedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A kill during a save, an autosave or a printout leaves a temporary file of the file
// it was to replace: the next save beside them removes all whose process has ended.
TEST_F(FileReplaceTest, TemporaryFilesOfEndedProcessesGoBeforeASave) {
    const std::string deadPid = std::to_string(endedProcess());
    const std::vector<std::string> dead = {
        ".PLAN.FLW-" + deadPid + "-3.new",  ".PLAN.SAV-" + deadPid + "-1.new",
        ".PLAN.SA4-" + deadPid + "-2.new",  ".PLAN.ASC-" + deadPid + "-7.new",
        ".OTHER.FLW-" + deadPid + "-1.new", ".A-B.FLW-" + deadPid + "-12.new"};
    const std::string alive = ".PLAN.FLW-" + std::to_string(::getppid()) + "-1.new";
    const std::vector<std::string> notOurs = {
        ".PLAN.FLW-x-1.new", ".PLAN.FLW-" + deadPid + "-1.old", "PLAN.FLW-" + deadPid + "-1.new"};
    for (const std::string& name : dead)
        writeFile(name, "left behind");
    for (const std::string& name : notOurs)
        writeFile(name, "someone's");
    writeFile(alive, "left behind");
    OsReplacement r;
    ASSERT_TRUE(osBeginReplace("PLAN.FLW", r));
    osAbandonReplace(r);
    for (const std::string& name : dead)
        EXPECT_FALSE(fs::exists(name)) << name;
    EXPECT_TRUE(fs::exists(alive)); // its save may still be under way
    for (const std::string& name : notOurs)
        EXPECT_TRUE(fs::exists(name)) << name;
}

TEST_F(FileReplaceTest, AFileTheUserMayNotWriteIsNotReplaced) {
    if (::geteuid() != 0) {
        writeFile("plan.flw", "read only");
        ::chmod("plan.flw", 0444);
        OsReplacement r;
        EXPECT_FALSE(osBeginReplace("PLAN.FLW", r));
        EXPECT_EQ(osErrorIndicator(), EACCES);
        EXPECT_EQ(readFile("plan.flw"), "read only");
        return;
    }
    // As root: another user's file without a write bit is refused, by an ordinary
    // user (in a child that is one) and by root alike.
    ::chmod(dir.c_str(), 0777);
    writeFile("plan.flw", "read only");
    ::chown("plan.flw", 65534, 65534);
    ::chmod("plan.flw", 0444);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        OsReplacement r;
        const bool refused = !osBeginReplace("PLAN.FLW", r) && osErrorIndicator() == EACCES;
        ::_exit(refused ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an ordinary user replaced a file mode 0444";
    {
        OsReplacement r;
        EXPECT_FALSE(osBeginReplace("PLAN.FLW", r)) << "root replaced a file mode 0444";
        EXPECT_EQ(osErrorIndicator(), EACCES);
        osResetError();
        EXPECT_EQ(readFile("plan.flw"), "read only");
    }

    // Another user's writable file: root's replacement keeps its owner, group and mode.
    ::chmod("plan.flw", 0664);
    OsReplacement r;
    ASSERT_TRUE(osBeginReplace("PLAN.FLW", r));
    osWrite(r.file, "new", 3);
    ASSERT_TRUE(osCommitReplace(r));
    struct stat st {};
    ASSERT_EQ(::stat("plan.flw", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

// Another user can plant a link in a directory everyone writes to: it is followed only
// where the kernel's protected-links rule would follow it, whatever the machine's own
// setting, root included.
TEST_F(FileReplaceTest, ALinkIsFollowedOnlyWhereTheProtectedLinksRuleAllows) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to be made";
    constexpr uid_t kOther = 65534;
    const struct {
        const char* what;
        mode_t directoryMode;
        uid_t directoryOwner, linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky directory everyone writes", 01777, 0, kOther, false},
        {"the same, the link dangling", 01777, 0, kOther, false},
        {"the directory owner's link there", 01777, kOther, kOther, true},
        {"the user's own link there", 01777, kOther, 0, true},
        {"a directory that is not sticky", 0777, 0, kOther, true},
        {"a sticky directory not everyone may write", 01775, 0, kOther, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const bool dangling = std::string(c.what).find("dangling") != std::string::npos;
        fs::remove_all("shared");
        fs::remove("secret");
        if (!dangling) writeFile("secret", "root's own");
        ::chmod("secret", 0600);
        fs::create_directory("shared");
        ASSERT_EQ(::chown("shared", c.directoryOwner, c.directoryOwner), 0);
        ASSERT_EQ(::chmod("shared", c.directoryMode), 0);
        ASSERT_EQ(::symlink((dir + "/secret").c_str(), "shared/PLAN.ASC"), 0);
        ASSERT_EQ(::lchown("shared/PLAN.ASC", c.linkOwner, c.linkOwner), 0);
        OsReplacement r;
        const bool begun = osBeginReplace("shared/PLAN.ASC", r);
        if (dangling) {
            // A dangling link is no file to replace: the entry itself is.
            ASSERT_TRUE(begun);
            EXPECT_EQ(r.target, "shared/PLAN.ASC");
            osAbandonReplace(r);
            EXPECT_FALSE(fs::exists("secret"));
            continue;
        }
        EXPECT_EQ(begun, c.followed);
        if (begun) {
            osWrite(r.file, "printout", 8);
            ASSERT_TRUE(osCommitReplace(r));
            EXPECT_EQ(readFile("secret"), "printout");
        } else {
            EXPECT_EQ(osErrorIndicator(), EACCES);
            EXPECT_EQ(readFile("secret"), "root's own");
        }
        osResetError();
        EXPECT_TRUE(fs::is_symlink("shared/PLAN.ASC"));
        EXPECT_EQ(std::distance(fs::directory_iterator("shared"), fs::directory_iterator{}), 1);
    }
}

} // namespace
