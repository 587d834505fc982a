#include "files/chart_file_fixture.h"
#include "testing/fault_injection.h"
#include "testing/probes.h"
#include "testing/record_pool_limits.h"

#include "chart/modified.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "files/load_save.h"
#include "files/recovery_file.h"
#include "files/save_command.h"
#include "os/errors.h"
#include "os/files.h"
#include "os/record_pool.h"
#include "services/messages.h"
#include "services/status_line.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// While set, reads of the file with this inode fail with a real EIO once this many reads
// of it have succeeded: a disk that fails in the middle of a load, below the fault seam.
unsigned long long failingInode = 0;
int readsBeforeFailure = 0;

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
    using Next = ssize_t (*)(int, void*, size_t);
    static const auto next = reinterpret_cast<Next>(::dlsym(RTLD_NEXT, "read"));
    struct stat st {};
    if (failingInode != 0 && ::fstat(fd, &st) == 0 && st.st_ino == failingInode &&
        readsBeforeFailure-- <= 0) {
        errno = EIO;
        return -1;
    }
    return next(fd, buffer, size);
}

namespace {

namespace fs = std::filesystem;

class ChartFileTest : public ChartFileFixture {
  protected:
    // At rest on a chart named PLAN.FLW in the test's directory, not yet on disk.
    void startNamed() {
        startAtRest();
        currentFileName = "PLAN.FLW";
        showStatusLine(currentFileName);
    }
    // The test directory's entries besides the harness's own.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name != ".shipped" && name != "QLW.CNF") names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> load(const std::string& name, int merge = 0) {
        mergeMode = merge;
        return messagesShownBy([&] { result = loadChart(name); });
    }
    int result = -1;
};

const std::string kA1 = fileRecord(1, "start", 0, 0);
const std::string kA3 = fileRecord(3, "decide", 0, 2);
const std::string kC2 = fileRecord(7, "print", 2, 1);

TEST_F(ChartFileTest, SaveWritesOccupiedCellsColumnByColumnWithTheirPlaces) {
    startNamed();
    // Placed out of order; the records' position words hold the pool's fill pattern.
    place(2, 1, 7, "print");
    place(0, 2, 3, "decide");
    place(0, 0, 1, "start");
    chartModified = 1;
    EXPECT_TRUE(messagesShownBy([] { saveChart(); }).empty());
    EXPECT_EQ(readFile("PLAN.FLW"), kA1 + kA3 + kC2);
    EXPECT_EQ(chartModified, 0);
    EXPECT_EQ(entries(), std::vector<std::string>{"PLAN.FLW"});
}

TEST_F(ChartFileTest, EmptyChartSavesAnEmptyFileThatLoadsAndMerges) {
    startNamed();
    chartModified = 1;
    saveChart();
    ASSERT_TRUE(fs::exists("PLAN.FLW"));
    EXPECT_EQ(fs::file_size("PLAN.FLW"), 0u);
    EXPECT_EQ(chartModified, 0);

    place(1, 1, 2, "kept");
    EXPECT_TRUE(load("PLAN.FLW", 1).empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(textAt(1, 1), "kept");
    EXPECT_EQ(chartModified, 1); // a merge changes the chart even when the file is empty

    EXPECT_TRUE(load("PLAN.FLW").empty());
    EXPECT_EQ(osRecordsInUse(), 0);
    EXPECT_EQ(chartModified, 0);
}

TEST_F(ChartFileTest, LoadEmptiesTheChartPlacesRecordsAndNamesTheChart) {
    startAtRest();
    writeFile("plan.flw", kC2 + kA3);
    place(5, 98, 4, "old");
    chartModified = 1;
    chartCursor.column = 5;
    chartCursor.row = 98;
    scrollToCursor();
    EXPECT_TRUE(load("PLAN.FLW").empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(textAt(5, 98), "(empty)");
    EXPECT_EQ(textAt(2, 1), "print");
    EXPECT_EQ(cellAt(2, 1)->symbol, 7);
    EXPECT_EQ(textAt(0, 2), "decide");
    EXPECT_EQ(osRecordsInUse(), 2);
    // The cursor goes to A1 though the file has nothing there.
    EXPECT_EQ(chartCursor.column, 0);
    EXPECT_EQ(chartCursor.row, 0);
    EXPECT_EQ(chartCursor.firstColumn, 0);
    EXPECT_EQ(chartCursor.firstRow, 0);
    EXPECT_EQ(currentFileName, "PLAN.FLW");
    EXPECT_EQ(savePath, dir + "/PLAN.FLW");
    EXPECT_EQ(text(25, 1, static_cast<int>(dir.size()) + 9), dir + "/PLAN.FLW");
    EXPECT_EQ(chartModified, 0);
    EXPECT_EQ(osOpenFileCount(), 0);
    // Drawn: C2 is in view column 2, view row 1; A3 in view column 0, view row 2.
    EXPECT_EQ(text(7, 45, 49), "print");
    EXPECT_EQ(text(13, 1, 6), "decide");
}

struct LoadCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> messages;
    int records;
    std::string a1; // A1's text afterwards
};

TEST_F(ChartFileTest, WhatALoadPlaces) {
    const std::string later = fileRecord(2, "later", 0, 0);
    const LoadCase cases[] = {
        {"200 bytes: one record, the piece after it ignored",
         kA1 + std::string(72, 'x'),
         {},
         1,
         "start"},
        {"two records for one place: the later", kA1 + later, {}, 1, "later"},
        {"a place outside the grid is skipped",
         fileRecord(1, "far", 6, 0) + fileRecord(1, "low", 0, 99) + fileRecord(1, "neg", -1, 3) +
             fileRecord(1, "up", 2, -2) + kA1,
         {},
         1,
         "start"},
        {"a text without its ending zero is cut",
         fileRecord(1, std::string(130, 'w'), 0, 0),
         {},
         1,
         std::string(121, 'w')},
        {"a piece under one record is nothing", std::string(127, '\0'), {}, 0, "(empty)"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        startAtRest();
        writeFile("CASE.FLW", c.bytes);
        EXPECT_EQ(load("CASE.FLW"), c.messages);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(osRecordsInUse(), c.records);
        EXPECT_EQ(textAt(0, 0), c.a1);
        EXPECT_EQ(currentFileName, "CASE.FLW");
    }
}

TEST_F(ChartFileTest, RecordsAreKeptAsTheyStandApartFromTheirPlaceAndText) {
    unsigned char bytes[kChartRecordSize];
    const std::string odd = fileRecord(-300, std::string("a\0\x7f\xff", 4), 4, 97);
    std::memcpy(bytes, odd.data(), sizeof bytes);
    CellRecord cell;
    ASSERT_TRUE(decodeCellRecord(bytes, 1, cell));
    EXPECT_EQ(cell.symbol, -300);
    EXPECT_EQ(std::memcmp(cell.text, odd.data() + 2, kCellTextSize), 0);
    EXPECT_EQ(cell.column, 4);
    EXPECT_EQ(cell.row, 98);
    EXPECT_FALSE(decodeCellRecord(bytes, 2, cell)); // row 100 is outside

    unsigned char written[kChartRecordSize];
    cell.row = 97;
    encodeCellRecord(cell, written);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(written), sizeof written), odd);
}

TEST_F(ChartFileTest, MergeShiftsRowsToTheCursorAndKeepsEverythingElse) {
    startNamed();
    writeFile("PARTS.FLW", fileRecord(1, "one", 1, 0) + fileRecord(2, "two", 3, 1) +
                               fileRecord(3, "past", 0, 98));
    place(1, 10, 5, "replaced");
    place(1, 11, 5, "stays");
    place(0, 0, 6, "top");
    chartCursor.column = 2;
    chartCursor.row = 10; // row 11
    scrollToCursor();
    const ChartCursor before = chartCursor;
    const std::string line = statusLine;
    EXPECT_TRUE(load("PARTS.FLW", 1).empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(textAt(1, 10), "one");
    EXPECT_EQ(cellAt(1, 10)->symbol, 1);
    EXPECT_EQ(textAt(3, 11), "two");
    EXPECT_EQ(textAt(1, 11), "stays");
    EXPECT_EQ(textAt(0, 0), "top");
    EXPECT_EQ(osRecordsInUse(), 4); // row 99 + 10 lies outside: skipped
    EXPECT_EQ(std::memcmp(&chartCursor, &before, sizeof before), 0);
    EXPECT_EQ(currentFileName, "PLAN.FLW");
    EXPECT_EQ(statusLine, line);
    EXPECT_EQ(chartModified, 1);
}

TEST_F(ChartFileTest, AFullChartFileLoadsEveryCell) {
    startAtRest();
    std::string bytes;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            bytes +=
                fileRecord(1 + row % 31, "c" + std::to_string(column * 100 + row), column, row);
    writeFile("FULL.FLW", bytes);
    EXPECT_TRUE(load("FULL.FLW").empty());
    EXPECT_EQ(osRecordsInUse(), kPoolRecords);
    EXPECT_EQ(textAt(5, 98), "c598");
    EXPECT_EQ(textAt(0, 0), "c0");

    // And it saves back byte for byte.
    showStatusLine("COPY.FLW");
    saveChart();
    EXPECT_EQ(readFile("COPY.FLW"), bytes);
}

TEST_F(ChartFileTest, ALoadThatStopsKeepsWhatItRead) {
    startAtRest();
    writeFile("THREE.FLW", kA1 + kA3 + kC2);

    osLimitAllocations(2);
    EXPECT_EQ(load("THREE.FLW"), std::vector<std::string>{messageText(msg::NoRoomForCells)});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(osRecordsInUse(), 2);
    EXPECT_EQ(textAt(0, 2), "decide");
    // The part read is an unnamed chart with changes: only a name the user types can
    // receive it, so the whole file on disk is never replaced by the part.
    EXPECT_EQ(currentFileName, kUnnamedChart);
    EXPECT_EQ(statusLine, dir + "/NONAME.FLW");
    EXPECT_EQ(chartModified, 1);
    osLimitAllocations(-1);
    keys.queue(key::Esc); // F2 asks for a name: Esc
    saveCommand();
    EXPECT_EQ(readFile("THREE.FLW"), kA1 + kA3 + kC2);

    restart();
    startAtRest();
    // The file comes in one read; a chart longer than that (later records for a place
    // replace earlier ones) in more, and a failure keeps what the reads before it gave.
    std::string longer;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            longer += fileRecord(1, "first", column, row);
    longer += kA1 + kA3 + kC2;
    writeFile("LONGER.FLW", longer);
    EXPECT_TRUE(load("LONGER.FLW").empty());
    EXPECT_EQ(textAt(0, 0), "start");
    EXPECT_EQ(textAt(0, 1), "first");
    restart();
    startAtRest();
    osInjectFault(OsCall::Read, EACCES, "LONGER", 1);
    EXPECT_EQ(load("LONGER.FLW"), std::vector<std::string>{messageText(msg::ReadError)});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(osRecordsInUse(), kPoolRecords);
    EXPECT_EQ(textAt(0, 0), "start"); // the first read's last record
    EXPECT_EQ(textAt(0, 2), "first");
    EXPECT_EQ(currentFileName, kUnnamedChart);
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(osOpenFileCount(), 0);

    // A disk that fails while it is read: the hook's message, then the read error.
    restart();
    startAtRest();
    place(4, 4, 1, "gone");
    osInjectFault(OsCall::Read, EIO, "THREE");
    EXPECT_EQ(load("THREE.FLW"), (std::vector<std::string>{messageText(msg::GeneralFailure),
                                                           messageText(msg::ReadError)}));
    EXPECT_EQ(osRecordsInUse(), 0);
    EXPECT_EQ(currentFileName, kUnnamedChart);
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(osErrorIndicator(), 0);

    // The same from the disk itself: a real EIO is a read error, never the file's end.
    restart();
    startAtRest();
    struct stat st {};
    ASSERT_EQ(::stat("THREE.FLW", &st), 0);
    failingInode = st.st_ino;
    readsBeforeFailure = 1;
    const std::vector<std::string> shown = load("THREE.FLW");
    failingInode = 0;
    EXPECT_EQ(shown, (std::vector<std::string>{messageText(msg::GeneralFailure),
                                               messageText(msg::ReadError)}));
    // The part read: every record the disk gave before its error (the first read took
    // the whole file, the read that would have found its end failed).
    EXPECT_EQ(osRecordsInUse(), 3);
    EXPECT_EQ(currentFileName, kUnnamedChart);
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(osErrorIndicator(), 0);
}

TEST_F(ChartFileTest, WhatCannotBeOpenedIsNotLoaded) {
    startNamed();
    place(0, 0, 1, "mine");
    chartModified = 1;
    fs::create_directory("DIR.FLW");
    ASSERT_EQ(::mkfifo("PIPE.FLW", 0600), 0);
    writeFile("LOCKED.FLW", kA3);
    for (const char* name : {"MISSING.FLW", "DIR.FLW", "PIPE.FLW", "LOCKED.FLW"}) {
        SCOPED_TRACE(name);
        for (int merge : {0, 1}) {
            osInjectFault(OsCall::Open, EACCES, "LOCKED");
            EXPECT_EQ(load(name, merge),
                      std::vector<std::string>{messageText(msg::CannotAccessFile)});
            EXPECT_EQ(result, 1);
            EXPECT_EQ(textAt(0, 0), "mine");
            EXPECT_EQ(osRecordsInUse(), 1);
            EXPECT_EQ(currentFileName, "PLAN.FLW");
            EXPECT_EQ(chartModified, 1);
            EXPECT_EQ(osErrorIndicator(), 0);
        }
    }
}

struct SaveFailure {
    const char* what;
    OsCall call;
    int error;
    int passFirst;
    std::vector<int> messages;
};

TEST_F(ChartFileTest, ASaveThatFailsLeavesTheOldFileAndTheChangesMark) {
    const std::string old = kA1 + kA3;
    const SaveFailure cases[] = {
        {"new file cannot be made", OsCall::Open, EACCES, 0, {msg::CannotSave}},
        {"write protected", OsCall::Open, EROFS, 0, {msg::WriteProtected, msg::CannotSave}},
        {"disk full", OsCall::Write, ENOSPC, 0, {msg::CannotSave}},
        {"disk fails while writing", OsCall::Write, EIO, 0, {msg::GeneralFailure, msg::CannotSave}},
        {"flush fails", OsCall::Flush, EIO, 0, {msg::GeneralFailure, msg::CannotSave}},
        {"flush finds the disk full", OsCall::Flush, ENOSPC, 0, {msg::CannotSave}},
        {"close fails", OsCall::Close, ENOSPC, 0, {msg::CannotSave}},
        {"rename fails", OsCall::Rename, EACCES, 0, {msg::CannotSave}},
        {"entry cannot be looked at", OsCall::Stat, EACCES, 0, {msg::CannotSave}},
    };
    for (const SaveFailure& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        startNamed();
        writeFile("PLAN.FLW", old);
        place(0, 0, 1, "new");
        place(0, 1, 1, "new");
        place(1, 1, 1, "new");
        chartModified = 1;
        osInjectFault(c.call, c.error, "PLAN", c.passFirst);
        std::vector<std::string> expected;
        for (int n : c.messages)
            expected.push_back(messageText(n));
        EXPECT_EQ(messagesShownBy([] { saveChart(); }), expected);
        EXPECT_EQ(readFile("PLAN.FLW"), old);
        EXPECT_EQ(chartModified, 1);
        EXPECT_EQ(osErrorIndicator(), 0);
        EXPECT_EQ(osOpenFileCount(), 0);
        EXPECT_EQ(entries(), std::vector<std::string>{"PLAN.FLW"}); // no new file left behind
        osClearFaults();
    }
}

// The new file is in place, but a directory that could not be flushed may bring the old
// name back after a power cut: not a successful save.
TEST_F(ChartFileTest, AFailedDirectoryFlushIsNoSave) {
    startNamed();
    writeFile("PLAN.FLW", kA3);
    place(0, 0, 1, "start");
    chartModified = 1;
    // The first flush under the directory's name is the new file's own.
    osInjectFault(OsCall::Flush, EIO, dir, 1);
    EXPECT_EQ(
        messagesShownBy([] { saveChart(); }),
        (std::vector<std::string>{messageText(msg::GeneralFailure), messageText(msg::CannotSave)}));
    osClearFaults();
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(entries(), std::vector<std::string>{"PLAN.FLW"});
}

// The chart goes out in one write; the disk filling up at any byte of it (here the
// file size limit, which stops a write short as a full disk does) leaves the old file.
TEST_F(ChartFileTest, AWriteThatStopsShortAnywhereLeavesTheOldFile) {
    const std::string old = kA1 + kA3;
    const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    for (const rlim_t limit :
         {0, 1, kChartRecordSize, 2 * kChartRecordSize + 5, 3 * kChartRecordSize - 1}) {
        SCOPED_TRACE(limit);
        restart();
        startNamed();
        writeFile("PLAN.FLW", old);
        place(0, 0, 1, "new");
        place(0, 1, 1, "new");
        place(1, 1, 1, "new");
        chartModified = 1;
        rlimit small = before;
        small.rlim_cur = limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::vector<std::string> shown = messagesShownBy([] { saveChart(); });
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
        EXPECT_EQ(shown, std::vector<std::string>{messageText(msg::CannotSave)});
        EXPECT_EQ(readFile("PLAN.FLW"), old);
        EXPECT_EQ(chartModified, 1);
        EXPECT_EQ(osOpenFileCount(), 0);
        EXPECT_EQ(entries(), std::vector<std::string>{"PLAN.FLW"});
    }
    std::signal(SIGXFSZ, ignored);
    // With room, the same save goes through.
    saveChart();
    EXPECT_EQ(readFile("PLAN.FLW").size(), 3u * kChartRecordSize);
}

TEST_F(ChartFileTest, ReplacingKeepsTheEntryItsNameAndItsPermissions) {
    startNamed();
    writeFile("plan.flw", "old");
    ASSERT_EQ(::chmod("plan.flw", 0640), 0);
    struct stat before {};
    ::stat("plan.flw", &before);
    place(0, 0, 1, "start");
    saveChart();
    EXPECT_EQ(entries(), std::vector<std::string>{"plan.flw"});
    EXPECT_EQ(readFile("plan.flw"), kA1);
    struct stat after {};
    ::stat("plan.flw", &after);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before.st_ino); // a new file took the old one's place

    // Through a symbolic link the file it leads to is replaced and the link stays.
    fs::create_directory("real");
    writeFile("real/target.flw", "old");
    ASSERT_EQ(::chmod("real/target.flw", 0600), 0);
    fs::remove("plan.flw");
    fs::create_symlink("real/target.flw", "PLAN.FLW");
    saveChart();
    EXPECT_TRUE(fs::is_symlink("PLAN.FLW"));
    EXPECT_EQ(readFile("real/target.flw"), kA1);
    EXPECT_EQ(fs::status("real/target.flw").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
}

// A chart without any write bit is read-only for everyone, root included: F2 gives
// message 5 and the file keeps its bytes and its mode.
TEST_F(ChartFileTest, AChartWithoutAWriteBitIsReadOnly) {
    startNamed();
    writeFile("PLAN.FLW", kA3);
    ASSERT_EQ(::chmod("PLAN.FLW", 0444), 0);
    place(0, 0, 1, "start");
    chartModified = 1;
    EXPECT_EQ(messagesShownBy([] { saveCommand(); }),
              std::vector<std::string>{messageText(msg::CannotSave)});
    EXPECT_EQ(readFile("PLAN.FLW"), kA3);
    struct stat st {};
    ASSERT_EQ(::stat("PLAN.FLW", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(entries(), std::vector<std::string>{"PLAN.FLW"});
}

// A working directory deeper than the system's longest path: the status line shows its
// end, and the chart and its recovery file are written relative to it.
TEST_F(ChartFileTest, AWorkingDirectoryDeeperThanTheLongestPathStillSaves) {
    const std::string step(200, 'd');
    constexpr int kDepth = 25; // over 5,000 bytes
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::mkdir(step.c_str(), 0755), 0);
        ASSERT_EQ(::chdir(step.c_str()), 0);
    }
    startNamed();
    EXPECT_EQ(statusLine.substr(0, 4), "...d");
    EXPECT_EQ(statusLine.size(), static_cast<std::size_t>(kStatusTextWidth));
    EXPECT_EQ(statusLine.substr(statusLine.size() - 9), "/PLAN.FLW");
    place(0, 0, 1, "deep");
    chartModified = 1;
    EXPECT_EQ(messagesShownBy([] { saveChart(); }), std::vector<std::string>{});
    EXPECT_EQ(readFile("PLAN.FLW"), fileRecord(1, "deep", 0, 0));
    EXPECT_EQ(chartModified, 0);
    place(1, 0, 1, "more");
    chartModified = 1;
    EXPECT_EQ(writeRecoveryFile().result, RecoveryOutcome::Written);
    EXPECT_EQ(readFile("PLAN.SAV").size(), 2u * kChartRecordSize);
    // The harness's own clean-up cannot reach so deep: the steps go one by one.
    for (const char* name : {"PLAN.FLW", "PLAN.SAV", "QLW.CNF"})
        ::unlink(name);
    for (int i = 0; i < kDepth; ++i) {
        ASSERT_EQ(::chdir(".."), 0);
        ASSERT_EQ(::rmdir(step.c_str()), 0);
    }
}

TEST_F(ChartFileTest, ADirectoryOrPipeOfTheChartsNameIsNotReplaced) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "directory");
        restart();
        startNamed();
        fs::remove_all("PLAN.FLW");
        if (pipe)
            ASSERT_EQ(::mkfifo("PLAN.FLW", 0600), 0);
        else
            fs::create_directory("PLAN.FLW");
        place(0, 0, 1, "start");
        chartModified = 1;
        EXPECT_EQ(messagesShownBy([] { saveChart(); }),
                  std::vector<std::string>{messageText(msg::CannotSave)});
        EXPECT_EQ(pipe ? fs::is_fifo("PLAN.FLW") : fs::is_directory("PLAN.FLW"), true);
        EXPECT_EQ(chartModified, 1);
        EXPECT_EQ(entries(), std::vector<std::string>{"PLAN.FLW"});
    }
}

} // namespace
