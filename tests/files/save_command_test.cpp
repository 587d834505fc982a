/*
 * Drives the F2 save command with queued keys and checks what it leaves: the bytes on disk, the
 * current name, the modified flag and the side panel. Most tests write their files first, queue
 * keys with start() and then let run() go until the input ends. The panel test calls dispatchKey()
 * itself, and the last test enters commandLoop() a second time to save again in the same session.
 * The checks read the program's own globals, so the order of these steps matters.
 */
#include "files/chart_file_fixture.h"

#include "chart/modified.h"
#include "files/current_file.h"
#include "services/key_input.h"
#include "services/status_line.h"
#include "shell/command_loop.h"
#include "testing/key_dispatch.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

class SaveCommandTest : public ChartFileFixture {
  protected:
    // The extension must match exactly, so PLAN.FLW counts while PLAN.FLW.new, whose extension is
    // .new, does not.
    int chartFilesOnDisk() const {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir))
            n += e.path().extension() == ".FLW";
        return n;
    }
};

TEST_F(SaveCommandTest, F2SavesANamedChart) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    writeFile("PLAN.FLW", fileRecord(1, "start", 0, 0));
    start({'2', key::F2});
    ASSERT_EQ(run({"PLAN.FLW"}), kInputEnded);
    const std::string saved = readFile("PLAN.FLW");
    ASSERT_EQ(saved.size(), 128u);
    EXPECT_EQ(saved.substr(0, 2), fileWord(2));
    // Building the string from c_str() + 2 stops at the first NUL, so whatever fills the record
    // after the text is not compared.
    EXPECT_EQ(std::string(saved.c_str() + 2), cellAt(0, 0)->text);
    // The last four of the 128 bytes are two words, here 0 and 0 for the cell at column 0, row 0.
    EXPECT_EQ(saved.substr(124), fileWord(0) + fileWord(0));
    EXPECT_EQ(chartModified, 0);
}

TEST_F(SaveCommandTest, F2OnTheUnnamedChartAsksForAName) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({'2', key::F2, 'p', 'l', 'a', 'n', key::Enter});
    ASSERT_EQ(run(), kInputEnded);
    EXPECT_EQ(readFile("PLAN.FLW").size(), 128u);
    EXPECT_EQ(chartFilesOnDisk(), 1);
    EXPECT_EQ(currentFileName, "PLAN.FLW");
    EXPECT_EQ(chartModified, 0);
}

TEST_F(SaveCommandTest, F2RedrawsTheSidePanel) {
    startAtRest();
    currentFileName = "PLAN.FLW";
    showStatusLine(currentFileName);
    // Taken before the window is cleared below, so a match afterwards can only come from F2
    // drawing the panel again.
    const std::string panel = text(2, 67, 80);
    setWindow(67, 1, 80, 25);
    clearWindow();
    lastKey = key::F2;
    ASSERT_TRUE(dispatchKey());
    EXPECT_EQ(text(2, 67, 80), panel);
    EXPECT_EQ(chartFilesOnDisk(), 1);
}

// Two runs on one chart: a save over a file that changed on disk since this run loaded
// or saved it asks first (dialog 12); N or Esc keep the other's file, Y replaces it.
TEST_F(SaveCommandTest, ASaveOverAFileChangedOnDiskAsksFirst) {
    // Two records, 256 bytes, just as many as the first save leaves: the size alone cannot tell
    // the two files apart.
    const std::string theirs = fileRecord(3, "theirs", 0, 0) + fileRecord(3, "more", 0, 1);
    const struct {
        const char* what;
        std::function<void()> meanwhile; // what happens to PLAN.FLW after the load
        KeyCode answer;                  // 0: no question expected
        bool saved;
    } cases[] = {
        {"nothing happened to it", [] {}, 0, true},
        {"another run saved it, N",
         [&] {
             writeFile("PLAN.FLW.new", theirs);
             fs::rename("PLAN.FLW.new", "PLAN.FLW");
         },
         'n', false},
        {"another run saved it, Esc",
         [&] {
             writeFile("PLAN.FLW.new", theirs);
             fs::rename("PLAN.FLW.new", "PLAN.FLW");
         },
         key::Esc, false},
        {"another run saved it, Y",
         [&] {
             writeFile("PLAN.FLW.new", theirs);
             fs::rename("PLAN.FLW.new", "PLAN.FLW");
         },
         'y', true},
        {"written in place, same size",
         [] { writeFile("PLAN.FLW", fileRecord(4, "in place", 0, 0)); }, 'n', false},
        // cp over it, then touch -r: the same inode, size and time. Only the inode's
        // change time, which no user can set back, tells.
        {"copied over in place, its time set back",
         [] {
             struct stat st {};
             ::stat("PLAN.FLW", &st);
             // Lets the clock move on, so that the inode's change time differs from the one the
             // first save left.
             std::this_thread::sleep_for(std::chrono::milliseconds(20));
             writeFile("PLAN.FLW", fileRecord(4, "in", 0, 0) + fileRecord(4, "place", 1, 0));
             ASSERT_EQ(fs::file_size("PLAN.FLW"), static_cast<std::uintmax_t>(st.st_size));
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ::utimensat(AT_FDCWD, "PLAN.FLW", times, 0);
         },
         'n', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        writeFile("PLAN.FLW", fileRecord(1, "start", 0, 0));
        int questions = 0;
        // The title fills the 11 columns 68 to 78 while the dialog waits, so one question answered
        // by one key counts once.
        keys.beforeEachKey = [&] { questions += text(20, 68, 78) == "│ Changed │" ? 1 : 0; };
        start({key::Right, '2'});
        keys.queue(key::F2); // the first save sets what is on disk
        ASSERT_EQ(run({"PLAN.FLW"}), kInputEnded);
        keys.beforeEachKey = nullptr;
        EXPECT_EQ(questions, 0) << "the first save asked";
        c.meanwhile();
        const std::string before = readFile("PLAN.FLW");
        keys.beforeEachKey = [&] { questions += text(20, 68, 78) == "│ Changed │" ? 1 : 0; };
        keys.queue({key::Down, '3', key::F2});
        if (c.answer) keys.queue(c.answer);
        lastKey = 0;
        // Entering the loop directly keeps the session of the first save; run() with the name
        // would load the changed file afresh.
        stillWaiting([] { commandLoop(); });
        keys.beforeEachKey = nullptr;
        EXPECT_EQ(questions, c.answer ? 1 : 0);
        if (c.saved) {
            // The loaded cell, the '2' placed before the first save and the '3' placed after it
            // make three records, 384 bytes.
            EXPECT_EQ(readFile("PLAN.FLW").size(), 3u * 128u);
            EXPECT_EQ(chartModified, 0);
        } else {
            EXPECT_EQ(readFile("PLAN.FLW"), before);
            EXPECT_EQ(chartModified, 1);
        }
        EXPECT_NE(text(20, 68, 78), "│ Changed │") << "the side panel is not drawn again";
    }
}

} // namespace
