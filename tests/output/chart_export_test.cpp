/*
 * Checks two sides of a chart on the command line: reading the named file into the chart, and
 * printing the chart as plain text. The reading tests write small files of 128-byte records into
 * the fixture's directory, call restart(), read one file, then compare the result, the error
 * indicator and the cells. A refusal for content leaves the indicator at 0, while a failed system
 * call leaves its errno there. The text test fills cells directly and compares the whole output.
 */
#include "files/chart_file_fixture.h"
#include "testing/fault_injection.h"
#include "testing/probes.h"

#include "console/screen.h"
#include "files/command_line_chart.h"
#include "os/errors.h"
#include "os/files.h"
#include "output/chart_export.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class ChartExportTest : public ChartFileFixture {
  protected:
    // B3 with a 23-character text, A5 with characters a chart written elsewhere may hold.
    static void putExampleCells() {
        // Column and row count from 0, so (1, 2) is B3. A cell line holds 22 characters, so the x
        // wraps to the second line.
        place(1, 2, 1, "1234567890123456789012x");
        place(0, 4, 1, "\x01\x82<&>");
    }
};

struct ReadCase {
    const char* what;
    std::string argument;
    bool read;
    int error;      // the indicator after a failure
    const char* a1; // A1's text afterwards
};

TEST_F(ChartExportTest, ReadsTheChartAsStartUpFindsItAndShowsNothing) {
    const std::string root = dir;
    fs::create_directories(root + "/charts");
    // The two plan.flw files differ in their text, so A1 tells which one was read.
    writeFile("plan.flw", fileRecord(1, "here", 0, 0));
    writeFile("charts/plan.flw", fileRecord(1, "charts", 0, 0));
    writeFile("verylongname.flw", fileRecord(1, "long", 0, 0));
    // A record outside the grid and a trailing piece: Load takes what it can, but an
    // export says it is no chart.
    writeFile("damaged.flw",
              fileRecord(1, "far", 0, 99) + fileRecord(1, "near", 0, 0) + std::string(72, 'x'));
    writeFile("empty.flw", "");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo("pipe.flw", 0600), 0);

    const ReadCase cases[] = {
        {"upper case", "PLAN.FLW", true, 0, "here"},
        {"mixed case", "Plan.Flw", true, 0, "here"},
        {"directory part", "charts/plan.flw", true, 0, "charts"},
        {"directory found case-blind", "CHARTS/PLAN.FLW", true, 0, "charts"},
        {"absolute path", root + "/charts/plan.flw", true, 0, "charts"},
        {"a name longer than 8.3", "verylongname.flw", true, 0, "long"},
        {"no chart: a record outside the grid, a trailing piece", "damaged.flw", false, 0,
         "(empty)"},
        {"empty file", "empty.flw", true, 0, "(empty)"},
        {"missing file", "missing.flw", false, ENOENT, "(empty)"},
        {"directory", "charts", false, EISDIR, "(empty)"},
        {"named pipe", "pipe.flw", false, 0, "(empty)"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a fresh start, a refused file would leave the previous case's text in A1.
        restart();
        const Console before = console;
        EXPECT_EQ(readCommandLineChart(c.argument), c.read);
        EXPECT_EQ(osErrorIndicator(), c.error);
        EXPECT_EQ(textAt(0, 0), c.a1);
        // Row 98 is the last one; the damaged file's record for row 99 must not land there.
        EXPECT_EQ(textAt(0, 98), "(empty)");
        EXPECT_EQ(fs::current_path().string(), root);
        EXPECT_TRUE(before.cells == console.cells);
        EXPECT_EQ(osOpenFileCount(), 0);
    }

    restart();
    writeFile("two.flw", fileRecord(1, "one", 0, 0) + fileRecord(1, "two", 0, 1));
    // Both records are sound, so only the injected fault can make this read fail.
    osInjectFault(OsCall::Read, EIO, "two.flw");
    EXPECT_FALSE(readCommandLineChart("two.flw"));
    EXPECT_EQ(osErrorIndicator(), EIO);
    EXPECT_EQ(osOpenFileCount(), 0);
}

// What makes a file no chart, said in words; a chart file at its edges is one.
TEST_F(ChartExportTest, AFileThatIsNoChartIsSaidToBeNone) {
    const struct {
        const char* what;
        std::string bytes;
        const char* reason; // "" for a chart
    } cases[] = {
        {"a text", "# Notes\n\nNot a chart.\n",
         "its size is not a whole number of 128-byte records"},
        {"a record and a byte", fileRecord(1, "a", 0, 0) + "x",
         "its size is not a whole number of 128-byte records"},
        {"128 bytes of text", std::string(128, 'x'), "1 of its records lie outside the grid"},
        {"a record below the last row", fileRecord(1, "a", 0, 0) + fileRecord(1, "b", 5, 99),
         "1 of its records lie outside the grid"},
        {"the last cell", fileRecord(1, "a", 5, 98), ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeFile("NOTES.FLW", c.bytes);
        // A chart must clear the reason, so it starts out non-empty.
        std::string reason = "unset";
        const bool read = readCommandLineChart("NOTES.FLW", &reason);
        EXPECT_EQ(read, reason.empty());
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(osErrorIndicator(), 0);
        if (!reason.empty()) {
            EXPECT_EQ(textAt(0, 0), "(empty)") << "nothing of it is kept";
        }
    }
}

TEST_F(ChartExportTest, TextHoldsTheOccupiedRowsWithoutTrailingBlanks) {
    EXPECT_EQ(printLayoutText(), "");
    putExampleCells();
    const std::string blank(22, ' ');
    // Rows 1 and 2 are left out, being above the first occupied one. After the x come the 4 lines
    // left of B3's row and the 6 of empty row 4, then A5's line and its 5 blank ones. Bytes 0x01
    // and 0x82 come out as U+263A and U+00E9.
    EXPECT_EQ(printLayoutText(), blank + "1234567890123456789012\n" + blank + "x\n" +
                                     std::string(4 + 6, '\n') + "\u263A\u00E9<&>\n" +
                                     std::string(5, '\n'));
}

} // namespace
