/*
 * Presses Alt+D and Alt+I, answers their dialog and checks which cells moved, which records were
 * kept and what was drawn. Cells are filled with their own names, so a listing such as "B1:A1"
 * shows both where a text is now and where it came from. One test runs a table of sparse charts,
 * one looks at the dialog itself, and the last compares a full chart with a model that is shifted
 * by hand. They all read the shared chart, cursor, console and record pool after the keys have
 * been handled.
 */
#include "editing/editing_fixture.h"
#include "testing/record_pool_limits.h"

#include "chart/modified.h"
#include "os/record_pool.h"
#include "ui/dialogs.h"
#include "ui/help_pages.h"

#include <cstring>
#include <set>
#include <vector>

namespace {

using Keys = std::vector<KeyCode>;

class RowsColumnsTest : public EditingTest {
  protected:
    // A mark in the chart area, gone once the chart is redrawn.
    static void scribble() { console.cells[9][30].ch = '#'; }
    // ch counts from 1 and takes the column first, so this is the same screen cell as cells[9][30]
    // above.
    static bool scribbleStands() { return ch(31, 10) == '#'; }
    static std::string panelLines() {
        std::string out;
        for (int y = 20; y <= 25; ++y)
            out += boxText(y) + "\n";
        return out;
    }
};

// One command on one chart. In after, each entry is the cell's place followed by the name it
// started with. A command can be done without moving anything, which is why done is given
// separately.
struct ShiftCase {
    const char* what;
    const char* cells; // each holds its own name
    const char* cursor;
    Keys keys; // the command key and what the dialog gets
    const char* after;
    int message; // 0 for none
    bool done;   // redrawn and marked modified
};

const KeyCode D = key::AltD, I = key::AltI;

// Deleting closes the gap and leaves the last column or row empty. Inserting shifts towards column
// F or row 99 and is refused if anything stands there, however far from the cursor. With the
// cursor itself in column F or row 99 there is nothing to shift, so the insert counts as done even
// when that column or row is occupied.
TEST_F(RowsColumnsTest, ShiftsAsATable) {
    const ShiftCase cases[] = {
        {"Delete column A on a full-width chart",
         "A1 B1 C1 D1 E1 F1 B7 F99",
         "A1",
         {D, 'c'},
         "A1:B1 A7:B7 B1:C1 C1:D1 D1:E1 E1:F1 E99:F99",
         0,
         true},
        {"Delete column C keeps A and B",
         "A2 B3 C4 D5 F6",
         "C40",
         {D, 'C'},
         "A2:A2 B3:B3 C5:D5 E6:F6",
         0,
         true},
        {"Delete column F only empties it", "E5 F1 F99", "F3", {D, 'c'}, "E5:E5", 0, true},
        {"Delete row 2 moves the rows below up",
         "A1 A2 B2 C3 F99",
         "D2",
         {D, 'r'},
         "A1:A1 C2:C3 F98:F99",
         0,
         true},
        {"Delete row 99 only empties it", "A98 A99 F99", "B99", {D, 'R'}, "A98:A98", 0, true},
        {"Delete a row of an empty chart is done", "", "A1", {D, 'r'}, "", 0, true},
        {"Insert column A", "A1 B2 E99", "A50", {I, 'c'}, "B1:A1 C2:B2 F99:E99", 0, true},
        {"Insert column E with F empty moves E to F",
         "D1 E1 E50",
         "E2",
         {I, 'C'},
         "D1:D1 F1:E1 F50:E50",
         0,
         true},
        {"Insert column F changes nothing but is done",
         "A1 F1",
         "F5",
         {I, 'c'},
         "A1:A1 F1:F1",
         0,
         true},
        {"Insert column pays no heed to row 99", "A99", "A1", {I, 'c'}, "B99:A99", 0, true},
        {"Insert row 1", "A1 B2 F98", "C1", {I, 'r'}, "A2:A1 B3:B2 F99:F98", 0, true},
        {"Insert row 98 with row 99 empty", "A98 B97", "A98", {I, 'R'}, "A99:A98 B97:B97", 0, true},
        {"Insert row 99 changes nothing but is done",
         "A99 C5",
         "A99",
         {I, 'r'},
         "A99:A99 C5:C5",
         0,
         true},
        {"Insert row pays no heed to column F", "F1", "A1", {I, 'r'}, "F2:F1", 0, true},
        {"Insert column refused with F occupied, cursor A1",
         "A1 F60",
         "A1",
         {I, 'c'},
         "A1:A1 F60:F60",
         msg::LastColumnLost,
         false},
        {"Insert column refused, cursor C50",
         "C50 F1",
         "C50",
         {I, 'c'},
         "C50:C50 F1:F1",
         msg::LastColumnLost,
         false},
        {"Insert column refused, cursor E99",
         "F99",
         "E99",
         {I, 'c'},
         "F99:F99",
         msg::LastColumnLost,
         false},
        {"Insert row refused with row 99 occupied, cursor A1",
         "A1 D99",
         "A1",
         {I, 'r'},
         "A1:A1 D99:D99",
         msg::LastRowLost,
         false},
        {"Insert row refused, cursor F50",
         "F50 A99",
         "F50",
         {I, 'r'},
         "A99:A99 F50:F50",
         msg::LastRowLost,
         false},
        {"Insert row refused, cursor E98",
         "F99",
         "E98",
         {I, 'r'},
         "F99:F99",
         msg::LastRowLost,
         false},
        {"Esc in Delete", "A1 B1", "A1", {D, key::Esc}, "A1:A1 B1:B1", 0, false},
        {"Esc in Insert", "A1 B1", "A1", {I, key::Esc}, "A1:A1 B1:B1", 0, false},
        {"other keys are ignored in the dialog",
         "A1 A2",
         "A1",
         {D, 'x', key::Enter, key::Del, key::Down, '1', key::AltD, 'r'},
         "A1:A2",
         0,
         true},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        const std::string panel = panelLines();
        putCells(c.cells);
        cursorTo(c.cursor);
        const ChartCursor before = chartCursor;
        // Made last before the keys, so that a redraw seen below comes from them and not from
        // setting up the case.
        scribble();
        press(c.keys + Keys{' '}); // a blank for the message, if one is shown
        EXPECT_EQ(listing(), c.after);
        EXPECT_EQ(osRecordsInUse(), occupiedSlots()); // none lost, none shared
        EXPECT_EQ(messagesShown(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
        // A command that moved nothing, such as an insert in row 99, still marks the chart
        // modified; Esc and a refusal do not.
        EXPECT_EQ(chartModified, c.done ? 1 : 0);
        // Not equal, because a finished command redraws the chart and wipes the mark, while a
        // refused or cancelled one leaves it standing.
        EXPECT_NE(scribbleStands(), c.done);
        EXPECT_EQ(panelLines(), panel); // the dialog box is gone
        // The cursor and the view stay where they were, even when the cells under them have moved.
        EXPECT_EQ(chartCursor.column, before.column);
        EXPECT_EQ(chartCursor.row, before.row);
        EXPECT_EQ(chartCursor.firstColumn, before.firstColumn);
        EXPECT_EQ(chartCursor.firstRow, before.firstRow);
        EXPECT_EQ(console.window, currentCellRect());
        // Only the start of the marker is compared, as many characters as the cell's name has.
        EXPECT_EQ(marker().substr(0, std::strlen(c.cursor)), c.cursor);
    }
}

TEST_F(RowsColumnsTest, TheDialogWaitsForItsKeyAndShowsHelp) {
    putCells("A1");
    const std::string panel = panelLines();
    for (KeyCode command : {key::AltD, key::AltI}) {
        SCOPED_TRACE(command);
        // Help over the box, closed with Esc: the box is still waiting for its key.
        EXPECT_EQ(helpPageSeenDuring({command, 'q', key::F1, key::Esc}), helpPage::InsertDelete);
        // The keys have run out with the box still open, so its lines can be read from the screen.
        // The 'q' before the help did not close it.
        EXPECT_EQ(boxText(20), command == key::AltD ? " │  Delete │▄ " : " │  Insert │▄ ");
        EXPECT_EQ(boxText(22), "  [R]ow       ");
        EXPECT_EQ(boxText(23), "  [C]olumn    ");
        EXPECT_EQ(console.window, kDialogWindow);
        EXPECT_FALSE(console.cursorVisible);

        // The first Esc closes the help page and the second the box, which leaves the chart
        // unchanged and unmodified.
        press({command, key::F1, key::Esc, key::Esc});
        EXPECT_EQ(panelLines(), panel);
        EXPECT_EQ(console.window, currentCellRect());
        EXPECT_EQ(listing(), "A1:A1");
        EXPECT_EQ(chartModified, 0);
    }
}

// Slots as a list of columns, each a list of rows: the chart the way a reader pictures it.
using Model = std::vector<std::vector<std::string>>;

// An empty cell and a cell with an empty text both give "", so the model alone cannot show a lost
// record; the tests count records as well.
Model listedModel() {
    Model m(kChartColumns, std::vector<std::string>(kChartRows));
    for (int k = 0; k < kChartColumns; ++k)
        for (int r = 0; r < kChartRows; ++r)
            if (const CellRecord* cell = cellAt(k, r)) m[k][r] = cell->text;
    return m;
}

TEST_F(RowsColumnsTest, AFullChartKeepsEveryRecordAndNeedsNoMemory) {
    std::set<const CellRecord*> records;
    Model model(kChartColumns, std::vector<std::string>(kChartRows));
    for (int k = 0; k < kChartColumns; ++k)
        for (int r = 0; r < kChartRows; ++r) {
            // The addresses are kept along with the texts, so a record that was replaced by a copy
            // with the same text would be noticed.
            records.insert(putText(nameOf(k, r), nameOf(k, r)));
            model[k][r] = nameOf(k, r);
        }
    // 6 columns of 99 rows.
    ASSERT_EQ(osRecordsInUse(), 594);
    ASSERT_EQ(allocateCellRecord(), nullptr); // the pool has no spare
    // Stays in force for the rest of the test. The deletions below give records back, but the
    // inserts after them still have to manage by moving the ones already in the chart.
    osLimitAllocations(0);
    drawChart();

    // Compares the chart with the model as it stands at the call, since model is captured by
    // reference. Every record found must be one of the first 594 and must turn up in one cell
    // only. The count in use must equal the number found, so a record taken out of the chart but
    // not given back would show.
    auto expectRecordsKept = [&](const char* step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(listedModel(), model);
        std::set<const CellRecord*> seen;
        for (int k = 0; k < kChartColumns; ++k)
            for (int r = 0; r < kChartRows; ++r)
                if (const CellRecord* cell = cellAt(k, r)) {
                    EXPECT_TRUE(records.count(cell)) << nameOf(k, r);
                    EXPECT_TRUE(seen.insert(cell).second) << nameOf(k, r) << " shared";
                }
        EXPECT_EQ(osRecordsInUse(), static_cast<int>(seen.size()));
    };

    // The blank after each insert answers its message. Nothing may have moved, so the model is
    // left as it is.
    press({key::AltI, 'c', ' ', key::AltI, 'r', ' '});
    EXPECT_EQ(messagesShown(), (std::vector<int>{msg::LastColumnLost, msg::LastRowLost}));
    expectRecordsKept("both inserts refused on A1");
    cursorTo("F99");
    // The chart is just as full as before, but from F99 nothing would be pushed out, so neither
    // insert is refused.
    press({key::AltI, 'c', key::AltI, 'r'});
    EXPECT_TRUE(messagesShown().empty());
    expectRecordsKept("inserts in column F and row 99 move nothing");

    cursorTo("C50");
    press({key::AltD, 'c'});
    // Index 2 is column C. The empty column added at the end keeps the model at six columns, as
    // column F is left empty in the chart.
    model.erase(model.begin() + 2);
    model.emplace_back(kChartRows);
    expectRecordsKept("column C deleted");

    press({key::AltD, 'r'});
    for (auto& column : model) {
        // Index 49 is row 50, and the blank added at the end is the emptied row 99.
        column.erase(column.begin() + 49);
        column.emplace_back();
    }
    expectRecordsKept("row 50 deleted");

    cursorTo("A1");
    // Both inserts go through this time, because the two deletions have emptied column F and row
    // 99. The entries dropped from the model's end are therefore empty ones.
    press({key::AltI, 'c', key::AltI, 'r'});
    model.insert(model.begin(), std::vector<std::string>(kChartRows));
    model.pop_back();
    for (auto& column : model) {
        column.insert(column.begin(), std::string());
        column.pop_back();
    }
    expectRecordsKept("column A and row 1 inserted");
    EXPECT_TRUE(messagesShown().empty());
    // Deleting column C freed 99 records. Row 50 then freed only 5, since column F was already
    // empty, and the inserts took none, which leaves 490.
    EXPECT_EQ(osRecordsInUse(), 594 - 99 - 5);
}

} // namespace
