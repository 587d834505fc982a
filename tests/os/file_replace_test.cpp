#include "harness.h"

#include "os/directory.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "testing/probes.h"

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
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

extern "C" int fsync(int fd) {
    using Next = int (*)(int);
    static const auto next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (watchingFlushes && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::ifstream chart("plan.flw");
        chartAtDirectoryFlush.emplace_back(std::istreambuf_iterator<char>(chart),
                                           std::istreambuf_iterator<char>());
    }
    return next(fd);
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
