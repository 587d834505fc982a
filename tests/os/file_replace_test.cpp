#include "harness.h"

#include "os/directory.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"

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

TEST_F(FileReplaceTest, TemporaryFilesOfEndedProcessesGoBeforeASave) {
    const std::string dead = ".PLAN.FLW-" + std::to_string(endedProcess()) + "-3.new";
    const std::string alive = ".PLAN.FLW-" + std::to_string(::getppid()) + "-1.new";
    const std::string other = ".OTHER.FLW-" + std::to_string(endedProcess()) + "-1.new";
    for (const std::string& name : {dead, alive, other, std::string(".PLAN.FLW-x-1.new")})
        writeFile(name, "left behind");
    OsReplacement r;
    ASSERT_TRUE(osBeginReplace("PLAN.FLW", r));
    osAbandonReplace(r);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive)); // its save may still be under way
    EXPECT_TRUE(fs::exists(other)); // beside another file: its own save removes it
    EXPECT_TRUE(fs::exists(".PLAN.FLW-x-1.new"));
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
    // As root: the same as an ordinary user, in a child that is one; and root's own
    // replacement keeps the owner and group of the file it replaces.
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
    EXPECT_EQ(readFile("plan.flw"), "read only");

    OsReplacement r;
    ASSERT_TRUE(osBeginReplace("PLAN.FLW", r));
    osWrite(r.file, "new", 3);
    ASSERT_TRUE(osCommitReplace(r));
    struct stat st {};
    ASSERT_EQ(::stat("plan.flw", &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

} // namespace
