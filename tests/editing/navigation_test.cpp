/*
 * Presses the cursor keys and checks where the cursor and the view end up and how much of the
 * screen was drawn again. A table sets a cursor state directly, draws the chart for it, sends one
 * key through dispatchKey and compares the new state and the changed screen cells. A second test
 * walks the whole chart by keys alone and checks that cursor and view agree. Both write QLW.CNF
 * and call start and run before the first key.
 */
#include "harness.h"

#include "editing/cursor.h"
#include "editing/view.h"
#include "services/key_input.h"
#include "testing/key_dispatch.h"
#include "testing/probes.h"

#include <cstring>
#include <vector>

namespace {

// The cursor as plain numbers. Column and row count from 0 over the whole chart, firstColumn and
// firstRow name the view's top-left cell, and cellRight and cellBottom are screen positions. A
// cell is 22 wide and 6 high, so column 3 in a view that starts at column 1 is the third one shown
// and ends at 66.
struct State {
    int column, row, cellRight, cellBottom, firstColumn, firstRow;
    // The defaulted comparison covers all six numbers, so one EXPECT_EQ checks cursor, view and
    // screen place together.
    bool operator==(const State&) const = default;
};

State current() {
    const ChartCursor& c = chartCursor;
    return {c.column, c.row, c.cellRight, c.cellBottom, c.firstColumn, c.firstRow};
}

void set(const State& s) {
    // The casts are needed because braces do not allow an int variable to be narrowed to 16 bits.
    // Nothing is drawn here; the caller draws the chart for the new state.
    chartCursor = ChartCursor{
        static_cast<std::int16_t>(s.column),      static_cast<std::int16_t>(s.row),
        static_cast<std::int16_t>(s.cellRight),   static_cast<std::int16_t>(s.cellBottom),
        static_cast<std::int16_t>(s.firstColumn), static_cast<std::int16_t>(s.firstRow)};
}

// How much a key may draw: no screen cell changes, only cells in the old and new marker areas
// change, or the whole chart is drawn again.
enum Redraw { kNothing, kMarkerOnly, kChart };

struct Case {
    const char* what;
    State from;
    KeyCode key;
    State to;
    Redraw redraw;
};

// Screen cells that differ between two consoles.
std::vector<std::pair<int, int>> changedCells(const Console& a, const Console& b) {
    // Positions are kept as x and y counted from 1, as ch and attr take them, while the cell array
    // counts from 0.
    std::vector<std::pair<int, int>> out;
    for (int y = 1; y <= kScreenHeight; ++y)
        for (int x = 1; x <= kScreenWidth; ++x)
            if (!(a.cells[y - 1][x - 1] == b.cells[y - 1][x - 1])) out.push_back({x, y});
    return out;
}

bool inMarkerArea(int x, int y, const State& s) {
    // The marker is 8 wide and starts 12 to the right of the cell's left edge. A cell that ends at
    // 22 starts at 1 and has its marker at 13 to 20, on its bottom line.
    const int left = s.cellRight - 21 + 12, line = s.cellBottom;
    return y == line && x >= left && x < left + 8;
}

class NavigationTest : public ProgramTest {};

TEST_F(NavigationTest, KeysMoveTheCursorAndTheViewAsTheTableSays) {
    const Case cases[] = {
        {"Down from row 4 scrolls by one",
         {0, 3, 22, 24, 0, 0},
         key::Down,
         {0, 4, 22, 24, 0, 1},
         kChart},
        {"Down inside the view", {1, 0, 44, 6, 0, 0}, key::Down, {1, 1, 44, 12, 0, 0}, kMarkerOnly},
        {"Up at the top view row scrolls",
         {0, 10, 22, 6, 0, 10},
         key::Up,
         {0, 9, 22, 6, 0, 9},
         kChart},
        {"Up inside the view", {0, 2, 22, 18, 0, 0}, key::Up, {0, 1, 22, 12, 0, 0}, kMarkerOnly},
        {"Right from C scrolls to B-D",
         {2, 0, 66, 6, 0, 0},
         key::Right,
         {3, 0, 66, 6, 1, 0},
         kChart},
        {"Right inside the view",
         {0, 5, 22, 12, 0, 4},
         key::Right,
         {1, 5, 44, 12, 0, 4},
         kMarkerOnly},
        {"Left at the left view column scrolls",
         {3, 0, 22, 6, 3, 0},
         key::Left,
         {2, 0, 22, 6, 2, 0},
         kChart},
        {"Left inside the view", {4, 0, 44, 6, 3, 0}, key::Left, {3, 0, 22, 6, 3, 0}, kMarkerOnly},
        {"PgDn from A1", {0, 0, 22, 6, 0, 0}, key::PgDn, {0, 4, 22, 6, 0, 4}, kChart},
        {"PgDn near the end goes to row 99",
         {0, 93, 22, 12, 0, 92},
         key::PgDn,
         {0, 98, 22, 24, 0, 95},
         kChart},
        {"PgUp keeps the marker's place",
         {2, 20, 66, 18, 2, 18},
         key::PgUp,
         {2, 16, 66, 18, 2, 14},
         kChart},
        {"PgUp near the top goes to row 1",
         {0, 6, 22, 24, 0, 3},
         key::PgUp,
         {0, 0, 22, 6, 0, 0},
         kChart},
        {"End from A1", {0, 0, 22, 6, 0, 0}, key::End, {5, 0, 66, 6, 3, 0}, kChart},
        {"Home from F1", {5, 0, 66, 6, 3, 0}, key::Home, {0, 0, 22, 6, 0, 0}, kChart},
        {"Home with the view at A-C",
         {2, 5, 66, 12, 0, 4},
         key::Home,
         {0, 5, 22, 12, 0, 4},
         kMarkerOnly},
        {"Home with the view at B-D",
         {2, 5, 44, 12, 1, 4},
         key::Home,
         {0, 5, 22, 12, 0, 4},
         kChart},
        {"End with the view at D-F",
         {3, 7, 22, 18, 3, 5},
         key::End,
         {5, 7, 66, 18, 3, 5},
         kMarkerOnly},
        {"Ctrl+Home", {4, 50, 44, 12, 3, 49}, key::CtrlHome, {4, 0, 44, 6, 3, 0}, kChart},
        {"Ctrl+End", {1, 2, 22, 18, 1, 0}, key::CtrlEnd, {1, 98, 22, 24, 1, 95}, kChart},
        {"Ctrl+Home from row 2 inside the view still redraws",
         {0, 1, 22, 12, 0, 0},
         key::CtrlHome,
         {0, 0, 22, 6, 0, 0},
         kChart},
        {"PgUp in row 1", {0, 0, 22, 6, 0, 0}, key::PgUp, {0, 0, 22, 6, 0, 0}, kNothing},
        {"Up in row 1", {1, 0, 22, 6, 1, 0}, key::Up, {1, 0, 22, 6, 1, 0}, kNothing},
        {"Left in column A", {0, 7, 22, 12, 0, 6}, key::Left, {0, 7, 22, 12, 0, 6}, kNothing},
        {"Right in column F", {5, 0, 66, 6, 3, 0}, key::Right, {5, 0, 66, 6, 3, 0}, kNothing},
        {"End in column F", {5, 3, 66, 24, 3, 0}, key::End, {5, 3, 66, 24, 3, 0}, kNothing},
        {"Down in row 99", {0, 98, 22, 24, 0, 95}, key::Down, {0, 98, 22, 24, 0, 95}, kNothing},
        {"PgDn in row 99", {0, 98, 22, 24, 0, 95}, key::PgDn, {0, 98, 22, 24, 0, 95}, kNothing},
        {"Ctrl+End in row 99",
         {2, 98, 66, 24, 0, 95},
         key::CtrlEnd,
         {2, 98, 66, 24, 0, 95},
         kNothing},
        {"Ctrl+Home in row 1", {2, 0, 66, 6, 0, 0}, key::CtrlHome, {2, 0, 66, 6, 0, 0}, kNothing},
        {"Home in column A", {0, 0, 22, 6, 0, 0}, key::Home, {0, 0, 22, 6, 0, 0}, kNothing},
    };
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    run();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.from);
        // Changing the cursor leaves the screen as it was, so the chart is drawn for the starting
        // state before the screen is copied.
        drawChart();
        // A mark in a cell away from every marker area: only a redraw clears it.
        setWindow(1, 1, 80, 25);
        moveTo(5, 3);
        writeChar('#');
        // Puts the window back to the current cell, where the checks below expect every key to
        // leave it.
        selectCellWindow();
        const Console before = console;
        lastKey = c.key;
        // Keys that change nothing, such as Up in row 1, must still be reported as handled.
        ASSERT_TRUE(dispatchKey());
        EXPECT_EQ(current(), c.to);
        const auto changed = changedCells(before, console);
        switch (c.redraw) {
        case kNothing:
            EXPECT_TRUE(changed.empty());
            break;
        case kMarkerOnly:
            // Something has to change, or the loop below would pass without having checked a
            // single cell.
            EXPECT_FALSE(changed.empty());
            for (auto [x, y] : changed)
                EXPECT_TRUE(inMarkerArea(x, y, c.from) || inMarkerArea(x, y, c.to))
                    << x << "," << y;
            EXPECT_EQ(ch(5, 3), '#');
            break;
        case kChart:
            // The mark turning blank is the whole proof of a redraw; the other changed cells are
            // not looked at.
            EXPECT_EQ(ch(5, 3), ' ');
            break;
        }
        // Every key ends at rest in the new current cell's window.
        EXPECT_EQ(console.window.right, c.to.cellRight);
        EXPECT_EQ(console.window.bottom, c.to.cellBottom);
        EXPECT_EQ(currentAttribute(), 0x07);
        // The marker names the new cell.
        const int x = c.to.cellRight - 21 + 12;
        EXPECT_EQ(attr(x, c.to.cellBottom), 0x47);
        // Only the column letter is checked here: column 5 gives 'F'.
        EXPECT_EQ(ch(x, c.to.cellBottom), 'A' + c.to.column);
    }
}

TEST_F(NavigationTest, TheCursorReachesEveryCell) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    run();
    // Walk the chart in a snake and check the invariants at every step.
    for (int row = 0; row < 99; ++row) {
        // Five steps cross the six columns. Rows with an even index go right and odd ones go left,
        // so each row starts where the last one ended.
        for (int step = 0; step < 5; ++step) {
            lastKey = row % 2 == 0 ? key::Right : key::Left;
            dispatchKey();
            const ChartCursor& c = chartCursor;
            // cellRight / 22 is the cell's place in the view counted from 1. In column 5 with the
            // view starting at 3, cellRight is 66 and the sum is 3 + 3 - 1 = 5.
            ASSERT_EQ(c.column, c.firstColumn + c.cellRight / 22 - 1);
            ASSERT_EQ(c.row, c.firstRow + c.cellBottom / 6 - 1);
        }
        lastKey = key::Down;
        dispatchKey();
    }
    // Index 98 is even, so the last row was walked to the right and ends in column 5. The Down
    // after it has no row to go to.
    EXPECT_EQ(chartCursor.row, 98);
    EXPECT_EQ(chartCursor.column, 5);
    // The marker of a cell that ends at 66 starts at 66 - 21 + 12 = 57.
    EXPECT_EQ(text(24, 57, 64), "F99     ");
}

} // namespace
