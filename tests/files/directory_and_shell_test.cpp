/*
 * Runs the program on queued keys to check two commands that reach outside the chart: F6, which
 * changes the working directory, and F8, which starts the program named by COMSPEC. Each test
 * queues its keys first and then calls run(), which returns kInputEnded once the keys are used up.
 * The checks compare the process's own directory and files with what statusLine, savePath and the
 * screen show.
 */
#include "files/chart_file_fixture.h"

#include "files/current_file.h"
#include "os/errors.h"
#include "services/status_line.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sys/stat.h>

namespace {

class DirectoryAndShellTest : public ChartFileFixture {
  protected:
    void SetUp() override {
        ChartFileFixture::SetUp();
        std::filesystem::create_directories(dir + "/sub/deeper");
        writeFile("PLAN.FLW", "");
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
    }
    // F6 with the path typed, then Enter (or the keys given).
    void newPath(const std::string& typed, std::initializer_list<KeyCode> end = {key::Enter}) {
        keys.queue(key::F6);
        keys.queueText(typed.c_str());
        keys.queue(end);
    }
    // Searches all the recorded bottom lines, not just the last, and matches only at the start of
    // a line, so text after the message does not matter.
    bool messageShown(const std::string& text) const {
        return std::any_of(keys.bottomLines.begin(), keys.bottomLines.end(),
                           [&](const std::string& l) { return l.rfind(text, 0) == 0; });
    }
};

TEST_F(DirectoryAndShellTest, NewPath) {
    struct Case {
        std::string what, startIn, typed;
        std::string endsIn; // the directory afterwards
        bool refused;       // message 20
    } cases[] = {
        {"a subdirectory typed in capitals", dir, "sub", dir + "/sub", false},
        {"two levels, backslash too", dir, "SUB\\DEEPER", dir + "/sub/deeper", false},
        {"..", dir + "/sub", "..", dir, false},
        {"an absolute path", dir, "/TMP", "/tmp", false},
        {"an absolute path with a backslash", dir, "\\TMP", "/tmp", false},
        {"a missing path", dir, "NOPE", dir, true},
        {"a path naming a file", dir, "PLAN.FLW", dir, true},
        {"the drive form", dir, "A:", dir, true},
        {"a drive and a path", dir, "C:\\SUB", dir, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Set before the run, because a relative path is resolved from here: typing .. in dir/sub
        // leads to dir.
        std::filesystem::current_path(c.startIn);
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start();
        newPath(c.typed);
        keys.queue(' ');
        ASSERT_EQ(run(), kInputEnded);
        EXPECT_EQ(std::filesystem::current_path().string(), c.endsIn);
        EXPECT_EQ(messageShown("Invalid directory or drive."), c.refused);
        // A refused path leaves the old directory in the name: NOPE typed in dir gives
        // dir/NONAME.FLW, while SUB\DEEPER gives dir/sub/deeper/NONAME.FLW.
        EXPECT_EQ(statusLine, (c.refused ? c.startIn : c.endsIn) + "/NONAME.FLW");
        EXPECT_EQ(savePath, statusLine);
        EXPECT_EQ(text(25, 1, static_cast<int>(statusLine.size())), statusLine);
        EXPECT_EQ(text(2, 67, 80), "    F1-Help   "); // the panel is back
        EXPECT_EQ(osErrorIndicator(), 0);
    }
}

TEST_F(DirectoryAndShellTest, NewPathWithEscOrNothingTypedChangesNothing) {
    // With no text queued, Enter accepts an empty path, which must act like Esc rather than be
    // refused or lead elsewhere.
    for (KeyCode end : {key::Esc, key::Enter}) {
        restart();
        start();
        newPath("", {end});
        ASSERT_EQ(run(), kInputEnded);
        EXPECT_EQ(std::filesystem::current_path().string(), dir);
        EXPECT_EQ(statusLine, dir + "/NONAME.FLW");
        EXPECT_FALSE(console.cursorVisible);
    }
}

TEST_F(DirectoryAndShellTest, SaveAfterNewPathWritesIntoTheNewDirectory) {
    start({'1'});
    newPath("SUB");
    keys.queue(key::F5);
    keys.queueText("there");
    keys.queue(key::Enter);
    ASSERT_EQ(run(), kInputEnded);
    // One placed symbol makes one record of 128 bytes, and the name typed in small letters is
    // stored in capitals.
    EXPECT_EQ(readFile(dir + "/sub/THERE.FLW").size(), 128u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/THERE.FLW"));
}

TEST_F(DirectoryAndShellTest, TheCommandInterpreter) {
    writeFile("ok.sh", "#!/bin/sh\necho ran > ran.txt\nexit 0\n");
    writeFile("three.sh", "#!/bin/sh\necho ran > ran.txt\nexit 3\n");
    // This script gets no chmod below, so it exists but cannot be executed.
    writeFile("noexec.sh", "#!/bin/sh\nexit 0\n");
    ::chmod("ok.sh", 0755);
    ::chmod("three.sh", 0755);
    struct Case {
        std::string what, comspec;
        // What counts is whether the interpreter started, not its exit status: three.sh returns 3
        // and still brings no message.
        bool runs, message14;
    } cases[] = {
        {"exits 0", dir + "/ok.sh", true, false},
        {"exits 3: a normal return", dir + "/three.sh", true, false},
        {"missing", dir + "/missing.sh", false, true},
        {"without the execute bit", dir + "/noexec.sh", false, true},
    };
    const char* saved = std::getenv("COMSPEC");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // The marker left by the case before would make this one look as if its script had run.
        std::filesystem::remove("ran.txt");
        ::setenv("COMSPEC", c.comspec.c_str(), 1);
        // Only the difference over this run counts, whatever earlier cases added. It is one of
        // each even where the interpreter cannot be started, so input is resumed after a failure
        // too.
        const int suspends = keys.suspends, resumes = keys.resumes;
        start({'1', key::F8, ' '});
        ASSERT_EQ(run(), kInputEnded);
        EXPECT_EQ(std::filesystem::exists("ran.txt"), c.runs);
        EXPECT_EQ(messageShown("Unable to load COMMAND.COM."), c.message14);
        EXPECT_EQ(keys.suspends - suspends, 1);
        EXPECT_EQ(keys.resumes - resumes, 1);
        // The whole screen is drawn again: panel, status line and chart with its marker.
        EXPECT_EQ(text(2, 67, 80), "    F1-Help   ");
        EXPECT_EQ(statusLine, dir + "/NONAME.FLW");
        EXPECT_EQ(text(25, 1, static_cast<int>(statusLine.size())), statusLine);
        EXPECT_EQ(text(6, 13, 14), "A1");
        EXPECT_NE(cellAt(0, 0), nullptr);
        EXPECT_EQ(text(1, 1, 3), std::string(cellAt(0, 0)->text, 3));
        EXPECT_FALSE(console.cursorVisible);
        EXPECT_EQ(osErrorIndicator(), 0);
    }
    if (saved)
        ::setenv("COMSPEC", saved, 1);
    else
        ::unsetenv("COMSPEC");
}

} // namespace
