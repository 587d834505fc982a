#include "harness.h"

#include "os/directory.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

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

} // namespace
