/*
 * Checks row 25 of the screen, where messages and the status line share the columns, and how
 * failed system calls turn into messages there. Most tests first run start-up until the keys are
 * used up, then call the services directly on the screen and globals it leaves. With no key
 * queued, a message that waits throws InputEnded and stays on the screen to be read; with one
 * queued, it returns and the status line must be back. Failures come from faults injected into the
 * next call, or from a real pipe, device or removed directory.
 */
#include "harness.h"
#include "testing/fault_injection.h"
#include "testing/probes.h"

#include "editing/cursor.h"
#include "os/errors.h"
#include "os/files.h"
#include "services/configuration.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "services/status_line.h"
#include "shell/startup.h"
#include "testing/key_dispatch.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class BottomLineTest : public ProgramTest {
  protected:
    // Start-up in the colour scheme, ending at rest with no keys left.
    void startColour() {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start();
        // A fatal assertion leaves only this helper, so the calling test still goes on after a
        // failed start-up.
        ASSERT_EQ(run(), kInputEnded);
    }
};

TEST_F(BottomLineTest, MessagesAreExactAndFitTheLine) {
    EXPECT_STREQ(messageText(1), "Please check your printer.");
    EXPECT_STREQ(messageText(11), "Configuration file not found.");
    EXPECT_STREQ(messageText(19), "File name already exist, try another.");
    EXPECT_STREQ(messageText(20), "Invalid directory or drive.");
    // With " Press any key to continue." each fits the 64 columns of message 19; the
    // one that names a file goes without it.
    for (int n = 1; n < msg::EarlierChanges; ++n)
        EXPECT_LE(std::string(messageText(n)).size(), 37u) << n;
    // Two names of unknown length replace the %s marks, so no fixed width can be checked, and
    // their order is part of the text.
    EXPECT_STREQ(messageText(msg::EarlierChanges), "Unsaved changes from %s are in %s.");
}

TEST_F(BottomLineTest, Message19WithItsSuffixIs64Columns) {
    startColour();
    EXPECT_THROW(showMessage(19), InputEnded); // stopped while it waits for its key
    // text() takes the row first and attr() the column first. The message has 37 characters and
    // the suffix 27, which makes 64.
    EXPECT_EQ(text(25, 1, 64), "File name already exist, try another. Press any key to continue.");
    EXPECT_EQ(attr(1, 25), 0x47);
    EXPECT_EQ(attr(64, 25), 0x47);
    EXPECT_EQ(attr(65, 25), 0x17); // beyond the message the status line's own colours
}

TEST_F(BottomLineTest, Message20KeepsTheTailOfALongStatusLine) {
    std::string deep = dir;
    // Each pass adds seven characters and one level, so every parent exists before its child and
    // the path ends at 70 or more, too long to be shown whole.
    while (deep.size() < 70) {
        deep += "/abcdef";
        std::filesystem::create_directory(deep);
    }
    std::filesystem::current_path(deep);
    startColour();
    // Message 20 with its suffix is 27 + 27 = 54 columns, so column 55 is the first it must leave
    // alone. The check for blanks proves that there is a tail to keep.
    const std::string before = text(25, 55, 66);
    EXPECT_NE(before, std::string(12, ' ')) << statusLine;
    EXPECT_THROW(showMessage(20), InputEnded);
    EXPECT_EQ(text(25, 1, 54), "Invalid directory or drive. Press any key to continue.");
    EXPECT_EQ(text(25, 55, 66), before);
    EXPECT_EQ(attr(55, 25), 0x17);

    // The key is consumed and the status line comes back whole in its colours.
    keys.queue(key::AltX);
    // A value showMessage would not leave by itself, so the 0 below must have been written by the
    // call.
    lastKey = 99;
    showMessage(20);
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(keys.pending(), 0u);
    EXPECT_EQ(text(25, 1, static_cast<int>(statusLine.size())), statusLine);
    EXPECT_TRUE(allAttr(1, 25, 66, 25, 0x17));
    // At rest again: the current cell's window, chart colours.
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.bottom, 6);
    EXPECT_EQ(currentAttribute(), 0x07);
}

TEST_F(BottomLineTest, StatusLineForms) {
    struct Case {
        const char* what;
        std::string directory, name, shown;
    };
    const std::string d53(53, 'd');
    // The limit is 65 columns: 1 + 53 + 11 for "/NONAME.FLW" just fits. One more d gives 66, and
    // the three dots then leave room for 51 of the 54. In the archive case the shown text is 47
    // long, and the next component, 25 with its slash, would make 72, so it is dropped whole.
    const Case cases[] = {
        {"the root", "/", "NONAME.FLW", "/NONAME.FLW"},
        {"a short path", "/home/ann", "PLAN.FLW", "/home/ann/PLAN.FLW"},
        {"exactly 65 characters, whole", "/" + d53, "NONAME.FLW", "/" + d53 + "/NONAME.FLW"},
        {"66 characters, shortened", "/" + d53 + "d", "NONAME.FLW",
         "..." + std::string(51, 'd') + "/NONAME.FLW"},
        {"whole components where they fit",
         "/srv/projects/department-of-flowcharts/archive/2026/quarter-four/drafts", "NONAME.FLW",
         ".../archive/2026/quarter-four/drafts/NONAME.FLW"},
        {"one component longer than the line, cut inside it", "/" + std::string(90, 'x'), "A.FLW",
         "..." + std::string(56, 'x') + "/A.FLW"},
    };
    for (const Case& c : cases) {
        const std::string shown = formatStatusLine(c.directory, c.name);
        EXPECT_EQ(shown, c.shown) << c.what;
        EXPECT_LE(shown.size(), static_cast<std::size_t>(kStatusTextWidth)) << c.what;
    }
}

TEST_F(BottomLineTest, StatusLineInTheRootAndASubdirectory) {
    std::filesystem::current_path("/");
    startColour();
    // The root already ends in a slash, so none is added before the name.
    EXPECT_EQ(statusLine, "/NONAME.FLW");
    EXPECT_EQ(savePath, "/NONAME.FLW");
    EXPECT_EQ(text(25, 1, 12), "/NONAME.FLW ");

    std::filesystem::create_directory(dir + "/sub");
    std::filesystem::current_path(dir + "/sub");
    showStatusLine("NONAME.FLW");
    // Equal to the full path only while that fits in 65 columns, so the test directory must have a
    // short name.
    EXPECT_EQ(statusLine, dir + "/sub/NONAME.FLW");
    EXPECT_EQ(savePath, dir + "/sub/NONAME.FLW");
}

TEST_F(BottomLineTest, AnUnreadableDirectoryKeepsTheLastOneWithTheNewName) {
    startColour();
    // The fault is spent on one call: the later showStatusLine("A.FLW") reads the directory again.
    osInjectFault(OsCall::GetCwd, ENOENT);
    showStatusLine("OTHER.FLW");
    // The line and Save agree: the last directory that could be read, the name just given.
    EXPECT_EQ(statusLine, dir + "/OTHER.FLW");
    EXPECT_EQ(savePath, dir + "/OTHER.FLW");
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(text(25, 1, static_cast<int>(statusLine.size())), statusLine);

    // The current directory removed under the program.
    std::filesystem::create_directory(dir + "/gone");
    std::filesystem::current_path(dir + "/gone");
    // Makes /gone the last directory that was read. Without this call the fallback below would
    // still be the parent.
    showStatusLine("A.FLW");
    std::filesystem::remove(dir + "/gone");
    showStatusLine("B.FLW");
    EXPECT_EQ(statusLine, dir + "/gone/B.FLW");
    EXPECT_EQ(savePath, dir + "/gone/B.FLW");
    EXPECT_EQ(osErrorIndicator(), 0);
}

TEST_F(BottomLineTest, ControlBytesInTheDirectoryShowAsQuestionMarks) {
    const std::string odd = dir + "/a\x1b[2Jb\tc\xc3\xa9";
    std::filesystem::create_directory(odd);
    std::filesystem::current_path(odd);
    startColour();
    // Each of the four odd bytes gives one question mark, the two of the UTF-8 letter included,
    // while "[2J" stays as it is. The literal is split because two question marks and a slash in a
    // row form a trigraph.
    EXPECT_EQ(statusLine, dir + "/a?[2Jb?c?"
                                "?/NONAME.FLW");
    EXPECT_EQ(text(25, 1, static_cast<int>(statusLine.size())), statusLine);
    // Save needs the real bytes to reach the directory, so only the shown text is altered.
    EXPECT_EQ(savePath, odd + "/NONAME.FLW");
}

TEST_F(BottomLineTest, AMessageBeforeTheSchemeIsChosenIsReadable) {
    // A critical error while QLW.CNF is read: no scheme exists yet.
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    osInjectFault(OsCall::Open, EIO, "QLW.CNF");
    start();
    keys.beforeEachKey = [&] {
        if (text(25, 1, 21) == "General disk failure.") {
            EXPECT_EQ(attr(1, 25), 0x70);
            // "General disk failure." has 21 characters and the suffix 27, so column 48 is the
            // message's last.
            EXPECT_EQ(attr(48, 25), 0x70);
            // Clearing the hook also records that the message was seen, which the last check
            // relies on.
            keys.beforeEachKey = nullptr;
        }
    };
    ASSERT_EQ(run(), kInputEnded);
    EXPECT_EQ(keys.beforeEachKey, nullptr) << "message 17 was never shown";
}

struct CriticalCase {
    const char* what;
    const char* file; // opened for writing first; nullptr: the fault is on opening
    OsCall call;
    int error;
    int message; // 0: an ordinary failure, no message
};

TEST_F(BottomLineTest, CriticalErrorsThroughTheSeam) {
    startColour();
    writeFile("KEEP.FLW", "x");
    // The same EIO on a write gives message 1 for /dev/null and 17 for CHART.FLW, so the target
    // counts as well as the error.
    const CriticalCase cases[] = {
        {"printer fails", "/dev/null", OsCall::Write, EIO, 1},
        {"printer busy", "/dev/null", OsCall::Write, EBUSY, 1},
        {"write protected", nullptr, OsCall::Open, EROFS, 16},
        {"disk read fails", "CHART.FLW", OsCall::Write, EIO, 17},
        {"no medium", nullptr, OsCall::Open, ENOMEDIUM, 2},
        {"drive gone", nullptr, OsCall::Open, ENXIO, 2},
        {"disk full is ordinary", "CHART.FLW", OsCall::Write, ENOSPC, 0},
        {"permission is ordinary", nullptr, OsCall::Open, EACCES, 0},
    };
    for (const CriticalCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A file with no part in the failure, open to show whether the error closes more than its
        // own.
        const OsFile other = osOpen("KEEP.FLW", OpenMode::Read);
        ASSERT_NE(other, kNoFile);
        const std::string target = c.file ? c.file : "CHART.FLW";
        OsFile f = kNoFile;
        if (c.file) {
            f = osOpen(target, OpenMode::Write);
            ASSERT_NE(f, kNoFile);
        }
        // Injected after the files are open, so that it strikes the call under test and not the
        // preparation.
        osInjectFault(c.call, c.error);

        keys.bottomLines.clear();
        // Only a message reads a key. One queued for an ordinary failure would stay pending into
        // the next case.
        if (c.message) keys.queue(key::Enter);
        const bool failed = c.call == OsCall::Open ? osOpen(target, OpenMode::Write) == kNoFile
                                                   : osWrite(f, "abc", 3) == -1;
        EXPECT_TRUE(failed);
        if (c.message == 0) {
            EXPECT_TRUE(keys.bottomLines.empty()); // no message waited for a key
            EXPECT_EQ(osErrorIndicator(), c.error);
            EXPECT_EQ(osOpenFileCount(), c.file ? 2 : 1); // nothing closed
            // An ordinary failure leaves the files open, and the next case counts from zero.
            osCloseAll();
            osResetError();
            continue;
        }
        ASSERT_EQ(keys.bottomLines.size(), 1u);
        EXPECT_EQ(keys.bottomLines[0].substr(0, std::string(messageText(c.message)).size()),
                  messageText(c.message));
        // After a critical error the caller sees ENOENT, whatever the error was that raised the
        // message.
        EXPECT_EQ(osErrorIndicator(), ENOENT);
        EXPECT_EQ(errno, ENOENT);
        EXPECT_EQ(osOpenFileCount(), 0); // every file closed, the caller's too
        EXPECT_EQ(lastKey, 0);
        EXPECT_EQ(keys.pending(), 0u);
        EXPECT_EQ(text(25, 1, static_cast<int>(statusLine.size())), statusLine);
        osResetError();
    }
}

TEST_F(BottomLineTest, CriticalMessageIsShownWhileItWaits) {
    startColour();
    osInjectFault(OsCall::Open, EROFS);
    EXPECT_THROW(osOpen("CHART.FLW", OpenMode::Write), InputEnded);
    EXPECT_EQ(text(25, 1, 55), "The disk is write protected. Press any key to continue.");
}

TEST_F(BottomLineTest, RealClosedPrinterPipeIsAPrinterError) {
    startColour();
    // Otherwise writing to a pipe without a reader would end the test process instead of returning
    // EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    ASSERT_EQ(::mkfifo("PRINTER", 0600), 0);
    // A reader must exist before the pipe is opened for writing, and O_NONBLOCK lets this open
    // return without waiting for a writer.
    const int reader = ::open("PRINTER", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const OsFile printer = osOpen("PRINTER", OpenMode::Write);
    ASSERT_NE(printer, kNoFile);
    ::close(reader);
    EXPECT_THROW(osWrite(printer, "x", 1), InputEnded);
    EXPECT_EQ(text(25, 1, 26), "Please check your printer.");
    osCloseAll();
}

TEST_F(BottomLineTest, RealFullDiskIsAnOrdinaryFailure) {
    startColour();
    // Linux fails each write to this device with ENOSPC. No key is queued, so a message here would
    // throw and fail the test.
    const OsFile full = osOpen("/dev/full", OpenMode::Write);
    ASSERT_NE(full, kNoFile);
    EXPECT_EQ(osWrite(full, "x", 1), -1);
    EXPECT_EQ(osErrorIndicator(), ENOSPC);
    osClose(full);
}

} // namespace
