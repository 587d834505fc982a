/*
 * Drives Find, Repeat and Go to through the real command loop and checks where the cursor and the
 * view end up. Cells are put straight into the grid, keys are fed, and then the cursor, the view,
 * the messages and the side panel are compared with what is expected. Each row of a table starts
 * from a fresh program, so that no row depends on the one before. A search only moves the cursor,
 * so the modified flag must stay 0.
 */
#include "editing/editing_fixture.h"

#include "chart/modified.h"
#include "editing/find.h"
#include "editing/transfer_mode.h"
#include "ui/dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<KeyCode>;

struct Cell {
    const char* name;
    std::string text;
};

class FindTest : public EditingTest {
  protected:
    void putAll(const std::vector<Cell>& cells) {
        for (const Cell& c : cells)
            putText(c.name, c.text);
        drawChart();
    }
    static Keys find(const std::string& s) { return Keys{key::AltF} + typed(s) + Keys{key::Enter}; }
    static std::string panelLines() {
        std::string out;
        for (int y = 20; y <= 25; ++y)
            out += boxText(y) + "\n";
        return out;
    }
    // The view as a jump leaves it: the cell at the top left unless that is past D or 96.
    static void expectJumpedTo(const std::string& cell) {
        // The limits 3 and 95 count from 0 and stand for D and 96. E97 is column 4, row 96, so the
        // view starts at 3, 95 with the cursor second both ways; C2 starts the view itself.
        const CellName at = cellNamed(cell);
        EXPECT_EQ(cursorName(), cell);
        EXPECT_EQ(chartCursor.firstColumn, std::min(at.column, 3));
        EXPECT_EQ(chartCursor.firstRow, std::min(at.row, 95));
        EXPECT_EQ(marker().substr(0, cell.size()), cell);
        EXPECT_EQ(console.window, currentCellRect());
    }
};

struct SearchCase {
    const char* what;
    std::vector<Cell> cells;
    const char* cursor;
    Keys keys;
    // With no match, this is where the cursor was before the failing search, which leaves it
    // there.
    const char* found; // where the cursor ends
    bool noMatch;      // message 13 at the end
};

// The search runs row by row, left to right, from the cell after the cursor to F99. From C5, with
// hits in B5, D5 and A6, it stops at D5: B5 lies behind and A6 comes later. From F1 the next cell
// is A2, reached before E2.
TEST_F(FindTest, SearchesAsATable) {
    const SearchCase cases[] = {
        {"ABC does not find abc",
         {{"A1", "abc"}, {"B1", "abc"}, {"C2", "xABCx"}},
         "A1",
         FindTest::find("ABC"),
         "C2",
         false},
        {"abc does not find ABC",
         {{"B1", "ABC"}, {"A3", "zabcz"}},
         "A1",
         FindTest::find("abc"),
         "A3",
         false},
        {"a match across a line of the cell window",
         {{"B3", std::string(20, '.') + "QUILLOW"}},
         "A1",
         FindTest::find("QUILLOW"),
         "B3",
         false},
        {"the rest of the cursor's row comes first",
         {{"B5", "hit"}, {"D5", "hit"}, {"A6", "hit"}},
         "C5",
         FindTest::find("hit"),
         "D5",
         false},
        {"from column F the search goes on in column A below",
         {{"E2", "hit"}, {"A2", "hit"}, {"F1", "hit"}},
         "F1",
         FindTest::find("hit"),
         "A2",
         false},
        {"the cursor's own cell is not examined",
         {{"A1", "hit"}},
         "A1",
         FindTest::find("hit"),
         "A1",
         true},
        {"the search does not wrap round to A1",
         {{"A1", "hit"}},
         "B1",
         FindTest::find("hit"),
         "B1",
         true},
        {"from F99 no cell is examined",
         {{"A1", "hit"}, {"F99", "hit"}},
         "F99",
         FindTest::find("hit"),
         "F99",
         true},
        {"an empty text finds the next occupied cell",
         {{"A1", "a"}, {"D7", "b"}},
         "A1",
         FindTest::find(""),
         "D7",
         false},
        {"Repeat before any Find does the same", {{"C3", "x"}}, "A1", {key::AltR}, "C3", false},
        {"a match far down scrolls the view there",
         {{"E97", "deep"}},
         "A1",
         FindTest::find("deep"),
         "E97",
         false},
        {"Repeat on the only match",
         {{"B2", "hit"}},
         "A1",
         FindTest::find("hit") + Keys{key::AltR},
         "B2",
         true},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        const std::string panel = panelLines();
        putAll(c.cells);
        cursorTo(c.cursor);
        press(c.keys + Keys{' '}); // a blank for the message, if one is shown
        expectJumpedTo(c.found);
        EXPECT_EQ(messagesShown(), c.noMatch ? std::vector<int>{msg::NoMatch} : std::vector<int>{});
        EXPECT_EQ(panelLines(), panel);
        EXPECT_EQ(chartModified, 0);
    }
}

TEST_F(FindTest, TheCellTextHasNoLineBreaks) {
    // A window line has 22 characters and B starts at screen column 23, so the 20 dots end at 42,
    // QU takes 43 and 44, and ILLOW starts the next line at 23.
    putAll({{"B1", std::string(20, '.') + "QUILLOW"}});
    EXPECT_EQ(text(1, 43, 44), "QU"); // the word is split over two lines of the window
    EXPECT_EQ(text(2, 23, 27), "ILLOW");
    press(find("QUILLOW"));
    EXPECT_EQ(cursorName(), "B1");
}

TEST_F(FindTest, PicturesAndTypedWordsAreFound) {
    // The decision symbol's picture, then words typed into it.
    press({key::Right, key::Down, '2', key::Home, key::Up});
    ASSERT_NE(cellAt(1, 1), nullptr);
    press(find("'----.__"));
    EXPECT_EQ(cursorName(), "B2");
    // Home takes the cursor off B2. The search skips the cell it starts from and does not wrap, so
    // a search begun on B2 would miss it.
    press({key::AltT, 'Y', 'e', 's', '?', key::Enter, key::Home});
    press(find("Yes?"));
    EXPECT_EQ(cursorName(), "B2");
}

TEST_F(FindTest, EscKeepsThePreviousTextAndTheFieldOpensEmpty) {
    putAll({{"A1", "cat"}, {"B1", "dog"}, {"C1", "cat"}});
    // The search starts after A1 and so stops at C1; Home goes back to A1. From there dog is at B1
    // and cat at C1, so the Repeat at the end tells which text was kept.
    press(find("cat") + Keys{key::Home});
    EXPECT_EQ(cursorName(), "A1");
    const std::string panel = panelLines();
    std::vector<std::string> fieldShown;
    keys.beforeEachKey = [&] {
        if (console.window == kDialogWindow) fieldShown.push_back(boxText(23));
    };
    press(Keys{key::AltF} + typed("dog") + Keys{key::Esc});
    keys.beforeEachKey = nullptr;
    ASSERT_FALSE(fieldShown.empty());
    EXPECT_EQ(fieldShown.front(), "[············]");
    EXPECT_EQ(fieldShown.back(), "[dog·········]");
    EXPECT_STREQ(findText, "cat");
    EXPECT_EQ(cursorName(), "A1");
    EXPECT_EQ(panelLines(), panel);
    press({key::AltR});
    EXPECT_EQ(cursorName(), "C1"); // still "cat", not "dog"
}

TEST_F(FindTest, JumpsLeaveThePendingTransferAndTheModifiedFlagAlone) {
    putAll({{"A1", "cat"}, {"D9", "cat"}});
    press({key::AltM});
    press(find("cat"));
    EXPECT_EQ(cursorName(), "D9");
    EXPECT_EQ(marker(), "D9 Move ");
    press(Keys{key::AltG} + typed("b5") + Keys{key::Enter});
    EXPECT_EQ(marker(), "B5 Move ");
    EXPECT_EQ(transferMode.mode, kMove);
    EXPECT_EQ(transferMode.column, 0);
    EXPECT_EQ(transferMode.row, 0);
    EXPECT_EQ(chartModified, 0);
}

TEST_F(FindTest, RepeatLeavesTheSidePanelAlone) {
    putAll({{"A1", "x"}, {"B1", "x"}, {"C1", "x"}});
    // A mark that stays until the panel is redrawn. The array counts from 0 and ch() from 1, so
    // cells[0][70] is ch(71, 1).
    console.cells[0][70].ch = '#';
    press({key::AltR});
    EXPECT_EQ(cursorName(), "B1");
    EXPECT_EQ(ch(71, 1), '#');
    press(find("x"));
    EXPECT_EQ(cursorName(), "C1");
    EXPECT_NE(ch(71, 1), '#'); // Find redraws the panel
}

struct GoToCase {
    const char* entry;
    const char* cell; // where the cursor ends; D50 for no move
};

// Entries are read leniently: small letters count as capitals, a digit before the letter is passed
// over, Z is held to F and 0 to row 1, a missing number gives row 1, and what follows the digits
// is dropped. The empty entry leaves the cursor alone.
TEST_F(FindTest, GoToEntriesAsATable) {
    const GoToCase cases[] = {
        {"c12", "C12"}, {"B", "B1"},   {"Z5", "F5"}, {"A0", "A1"},  {"A-7", "A1"},
        {"D 9", "D9"},  {"E9X", "E9"}, {"AB", "A1"}, {"9c3", "C3"}, {"F99", "F99"},
        {"e97", "E97"}, {"A+5", "A5"}, {"", "D50"},
    };
    for (const GoToCase& c : cases) {
        SCOPED_TRACE(c.entry);
        freshChart();
        const std::string panel = panelLines();
        // The view starts at C49. A jump to D50 would put that cell at the top left, with
        // firstColumn 3 and firstRow 49, so an unchanged 2 and 48 prove that none took place.
        chartCursor = ChartCursor{3, 49, 44, 12, 2, 48}; // D50, second in its view
        drawChart();
        const ChartCursor before = chartCursor;
        press(Keys{key::AltG} + typed(c.entry) + Keys{key::Enter});
        if (std::string(c.cell) == "D50") {
            EXPECT_EQ(chartCursor.firstColumn, before.firstColumn);
            EXPECT_EQ(chartCursor.firstRow, before.firstRow);
            EXPECT_EQ(cursorName(), "D50");
        } else {
            expectJumpedTo(c.cell);
        }
        EXPECT_EQ(panelLines(), panel);
        EXPECT_EQ(chartModified, 0);
    }
}

TEST_F(FindTest, GoToEscChangesNothing) {
    chartCursor = ChartCursor{3, 49, 44, 12, 2, 48};
    drawChart();
    const Console before = console;
    press(Keys{key::AltG} + typed("B7") + Keys{key::Esc});
    EXPECT_TRUE(before.cells == console.cells);
    EXPECT_EQ(chartCursor.firstRow, 48);
    EXPECT_EQ(cursorName(), "D50");
}

} // namespace
