/*
 * Checks the text that printing a chart to a file produces, byte by byte, and what becomes of an
 * existing file of the same name. A test usually fills cells, narrows the range through the Set
 * rows dialog, runs the print command and compares the resulting file with text it builds itself.
 * The dialog leaves its result in printFirstRow and printEndRow, and the next printout takes its
 * rows from them, so setRows has to come before printToFile. A chart row becomes six lines,
 * normally of 132 characters plus CR LF, which makes 804 bytes.
 */
#include "output_fixture.h"
#include "testing/fault_injection.h"
#include "testing/probes.h"

#include "editing/cursor.h"
#include "files/current_file.h"
#include "os/errors.h"
#include "os/files.h"
#include "output/print_command.h"
#include "output/print_range.h"

#include <cerrno>
#include <filesystem>

namespace {

using PrintFileTest = OutputTest;

// A full cell text of 121 printable characters, all different from their neighbours,
// with a percent sign among them.
std::string fullText() {
    // The characters run from '!' to '~' and start over at index 94, so a piece cut at a wrong
    // offset does not match. The percent sign has index 4 and so falls in the first piece.
    std::string t;
    for (int i = 0; i < kCellTextLength; ++i)
        t += static_cast<char>('!' + i % 94);
    return t;
}

TEST_F(PrintFileTest, EmptyChartWithTheDefaultRangeIs594BlankLines) {
    const std::string file = printToFile();
    // 99 rows of 6 lines make 594 lines, and 594 * (132 + 2) = 79596 bytes with the line ends.
    EXPECT_EQ(file.size(), 79596u);
    const std::vector<std::string> lines = printedLines(file);
    ASSERT_EQ(lines.size(), 594u);
    for (const std::string& line : lines)
        ASSERT_EQ(line, std::string(132, ' '));
    // The "Print to" box goes with the side panel's redraw; the chart is at rest.
    EXPECT_EQ(boxText(22), "              ");
    EXPECT_EQ(console.window, currentCellRect());
    EXPECT_TRUE(messages().empty());
}

TEST_F(PrintFileTest, OnlyB2GivesItsPiecesInColumns23To44OfLines7To12) {
    const std::string text = fullText();
    // Indexes count from 0, column first: (1, 1) is B2, the second 22-character column and the
    // second group of six lines.
    putText(1, 1, text);
    const std::vector<std::string> lines = printedLines(printToFile());
    ASSERT_EQ(lines.size(), 594u);
    for (int n = 1; n <= 594; ++n) {
        SCOPED_TRACE(n);
        const std::string& line = lines[static_cast<std::size_t>(n - 1)];
        // Stops here on a short line, since the comparisons below assume the full width.
        ASSERT_EQ(line.size(), 132u);
        if (n < 7 || n > 12) {
            EXPECT_EQ(line, std::string(132, ' '));
            continue;
        }
        const std::size_t i = static_cast<std::size_t>(n - 7);
        std::string piece = text.substr(22 * i, 22);
        if (piece.size() <= 11) piece += std::string(11, ' ');
        EXPECT_EQ(line, std::string(22, ' ') + piece + std::string(88, ' '));
    }
    // Line 12: the text's last 11 characters in columns 23 to 33, blanks in 34 to 44.
    EXPECT_EQ(lines[11].substr(22, 22), text.substr(110) + std::string(11, ' '));
    EXPECT_NE(lines[6].find('%'), std::string::npos); // printed as it stands
}

TEST_F(PrintFileTest, ShortTextsFollowTheElevenBlankRule) {
    // A text that ends early (from a chart written elsewhere) gives short pieces: one of
    // 11 characters or fewer gets 11 blanks, a longer one none.
    putText(0, 0, std::string(22, 'a') + std::string(15, 'b'));
    putText(1, 0, std::string(5, 'c'));
    putText(2, 0, "");
    // Row 1 alone is printed, so exactly six lines are left to compare.
    setRows({'1', key::Tab, '1'});
    const std::vector<std::string> lines = printedLines(printToFile());
    ASSERT_EQ(lines.size(), 6u);
    // Columns D to F hold no text and give 22 blanks each, 66 together. A text that has run out
    // gives only 11, so these lines are shorter than 132 and later columns move left: the first
    // has 22 + 5 + 11 + 11 + 66 = 115 characters.
    const std::string blanks11(11, ' '), rest(66, ' ');
    EXPECT_EQ(lines[0], std::string(22, 'a') + "ccccc" + blanks11 + blanks11 + rest);
    EXPECT_EQ(lines[1], std::string(15, 'b') + blanks11 + blanks11 + rest);
    for (std::size_t i = 2; i < 6; ++i)
        EXPECT_EQ(lines[i], blanks11 + blanks11 + blanks11 + rest) << i;
}

// "ROW01" for row index 0.
std::string rowName(int row) {
    const std::string number = std::to_string(row + 1);
    return "ROW" + std::string(number.size() < 2 ? 1 : 0, '0') + number;
}

struct RangeCase {
    const char* what;
    std::initializer_list<KeyCode> keys; // typed into Set rows before Enter
    // Zero-based, with end exclusive: typing 3 and 5 gives 2 and 5, which covers indexes 2, 3 and
    // 4.
    int first, end;                      // the range afterwards
};

TEST_F(PrintFileTest, SetRowsDecidesWhichRowsArePrinted) {
    // Column A of every row names its row, so each printout shows which rows it holds.
    for (int row = 0; row < kChartRows; ++row)
        putText(0, row, rowName(row) + std::string(116, '.'));
    // The cases run in order on the same range variables, so an empty last field giving 0 also
    // shows that the end from the case before is not kept. In the last case 'x' and the third
    // digit are dropped, leaving 12, which is index 11.
    const RangeCase cases[] = {
        {"rows 3 to 5", {'3', key::Tab, '5'}, 2, 5},
        {"first row 0 starts at row 1", {'0', key::Tab, '2'}, 0, 2},
        {"empty first field starts at row 1", {key::Tab, '2'}, 0, 2},
        {"empty last field", {'4'}, 3, 0},
        {"last row 0", {'4', key::Tab, '0'}, 3, 0},
        {"first row after the last", {'7', key::Tab, '4'}, 6, 4},
        {"the whole chart again", {'1', key::Tab, '9', '9'}, 0, 99},
        {"digits only, two at most", {'x', '1', '2', '3', key::Tab, '1', '5'}, 11, 15},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        setRows(c.keys);
        EXPECT_EQ(printFirstRow, c.first);
        EXPECT_EQ(printEndRow, c.end);
        EXPECT_EQ(boxText(22), "              "); // the side panel is back
        const std::string file = printToFile();
        const std::vector<std::string> lines = printedLines(file);
        // An end at or before the first row means no rows, as with 7 and 4 (6 and 4 here), and the
        // file is then expected to be empty.
        const int rows = c.end > c.first ? c.end - c.first : 0;
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(6 * rows));
        EXPECT_EQ(file.size(), static_cast<std::size_t>(804 * rows));
        // Each row's name stands at the start of the first of its six lines.
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(lines[static_cast<std::size_t>(6 * r)].substr(0, 5), rowName(c.first + r));
    }
}

TEST_F(PrintFileTest, EscInSetRowsKeepsTheRange) {
    setRows({'3', key::Tab, '5'});
    // With Enter these keys would ask for row 9 onwards; Esc has to drop both fields, not just the
    // one being typed.
    ASSERT_FALSE(command(key::AltS, {'9', key::Tab, '1', key::Esc}));
    EXPECT_EQ(printFirstRow, 2);
    EXPECT_EQ(printEndRow, 5);
    EXPECT_EQ(boxText(22), "              ");
}

TEST_F(PrintFileTest, SetRowsShowsItsDialogAndHelpPage13) {
    bool sawHelp = false, sawDialog = false;
    // The dialog and the help page are gone once the command returns, so they are looked for
    // before each key is read, and a sighting is remembered.
    keys.beforeEachKey = [&] {
        sawHelp = sawHelp || showsHelpPage(13);
        sawDialog = sawDialog || boxText(22) == "First row [··]";
    };
    ASSERT_FALSE(command(key::AltS, {key::F1, key::Esc, '2', key::Enter}));
    EXPECT_TRUE(sawHelp);
    EXPECT_TRUE(sawDialog);
    // The 2 typed after the help page still counts, so the first Esc closed only the help and not
    // the dialog.
    EXPECT_EQ(printFirstRow, 1);
    EXPECT_EQ(printEndRow, 0);
}

TEST_F(PrintFileTest, PrintFileNames) {
    // What follows the dot is replaced whatever its length, and a name without a dot gets the
    // ending added.
    EXPECT_EQ(printFileName("NONAME.FLW"), "NONAME.ASC");
    EXPECT_EQ(printFileName("REPORT.FLW"), "REPORT.ASC");
    EXPECT_EQ(printFileName("PLAN.TXT"), "PLAN.ASC");
    EXPECT_EQ(printFileName("PLAN"), "PLAN.ASC");
    EXPECT_EQ(printFileName("A.BC"), "A.ASC");
    EXPECT_EQ(printFileName("A.B"), "A.ASC");
    EXPECT_EQ(printFileName("ABC"), "ABC.ASC");
}

TEST_F(PrintFileTest, ReportPrintsToReportAscReplacingIt) {
    currentFileName = "REPORT.FLW";
    // Far longer than the 804 bytes printed, so any remainder of the old file would show in the
    // comparison.
    writeFile("REPORT.ASC", std::string(100000, 'x'));
    setRows({'1', key::Tab, '1'});
    std::string oneRow;
    for (int i = 0; i < 6; ++i)
        oneRow += std::string(132, ' ') + "\r\n";
    EXPECT_EQ(printToFile("REPORT.ASC"), oneRow);
    EXPECT_FALSE(std::filesystem::exists(dir + "/NONAME.ASC"));
    // An old file of that name in another case is replaced, not doubled.
    std::filesystem::remove(dir + "/REPORT.ASC");
    writeFile("report.asc", "old");
    printToFile("report.asc");
    EXPECT_EQ(readFile("report.asc").size(), 804u);
    EXPECT_FALSE(std::filesystem::exists(dir + "/REPORT.ASC"));
}

TEST_F(PrintFileTest, AChartNamedAscIsNeverOverwrittenByItsPrintout) {
    currentFileName = "NOTES.ASC";
    writeFile("NOTES.ASC", "chart records");
    // The print name made from NOTES.ASC is NOTES.ASC itself, so printing must be refused; Enter
    // acknowledges the message.
    EXPECT_EQ(printToFile("NOTES.ASC", {key::Enter}), "chart records");
    EXPECT_EQ(messages(), std::vector<std::string>{"Unable to save the current file."});
}

struct FailureCase {
    const char* what;
    OsCall call;
    int error;
    // How many matching calls succeed before the fault strikes.
    int passFirst;
    std::vector<std::string> shown; // the messages, in order
};

TEST_F(PrintFileTest, AFailedPrintLeavesTheOldFileAsItWas) {
    const std::string unable = "Unable to save the current file.";
    const FailureCase cases[] = {
        {"disk full after 3 lines", OsCall::Write, ENOSPC, 3, {unable}},
        {"disk fails while writing", OsCall::Write, EIO, 10, {"General disk failure."}},
        {"write protected", OsCall::Open, EROFS, 0, {"The disk is write protected."}},
        {"no room for the new file", OsCall::Open, EACCES, 0, {unable}},
        {"not on the disk", OsCall::Flush, EIO, 0, {"General disk failure."}},
        {"cannot take the old one's place", OsCall::Rename, EACCES, 0, {unable}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that one case's damage cannot carry over into the next.
        writeFile("NONAME.ASC", "the good printout");
        osInjectFault(c.call, c.error, "NONAME.ASC", c.passFirst);
        EXPECT_EQ(printToFile("NONAME.ASC", {key::Enter}), "the good printout");
        EXPECT_EQ(messages(), c.shown);
        EXPECT_EQ(osErrorIndicator(), 0);
        EXPECT_EQ(osOpenFileCount(), 0);
        // The Enter was used up by exactly the one message expected.
        EXPECT_EQ(keys.pending(), 0u);
        osClearFaults();
        int entries = 0;
        // Counts names that merely contain NONAME.ASC, so a new file under a longer name is caught
        // too; only the old file may remain.
        for (const auto& e : std::filesystem::directory_iterator(dir))
            entries += e.path().filename().string().find("NONAME.ASC") != std::string::npos;
        EXPECT_EQ(entries, 1) << "a new file was left behind";
    }
}

TEST_F(PrintFileTest, PrintDialogKeys) {
    bool sawHelp = false, sawDialog = false;
    keys.beforeEachKey = [&] {
        sawHelp = sawHelp || showsHelpPage(12);
        sawDialog =
            sawDialog || (boxText(20) == " │ Print to│▄ " && boxText(22) == "  [P]rinter   ");
    };
    // Other keys are ignored, F1 shows page 12 and the box stays, Esc prints nothing.
    EXPECT_FALSE(command(key::AltP, {'x', key::Enter, key::F1, key::Esc, key::Esc}));
    EXPECT_TRUE(sawHelp);
    EXPECT_TRUE(sawDialog);
    // The first Esc leaves the help page and the second one the box, so nothing has been printed.
    EXPECT_FALSE(std::filesystem::exists(dir + "/NONAME.ASC"));
    EXPECT_EQ(boxText(22), "              ");
    // F and f both print to the file and end the command with Esc in lastKey.
    for (KeyCode k : {KeyCode('F'), KeyCode('f')}) {
        // Without this the second key could pass on the file the first one made.
        std::filesystem::remove(dir + "/NONAME.ASC");
        EXPECT_FALSE(command(key::AltP, {k}));
        EXPECT_EQ(lastKey, key::Esc);
        EXPECT_EQ(readFile("NONAME.ASC").size(), 79596u);
    }
}

} // namespace
