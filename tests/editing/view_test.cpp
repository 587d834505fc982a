/*
 * Checks what the chart view puts on the screen: cells, the marker of the current cell, scrolling
 * and clearing. Each test starts from a program that has drawn its empty chart, then sets the
 * cursor, the transfer mode or the grid directly and calls the view functions without keys.
 * Changing that shared state draws nothing by itself, so a test calls a drawing function before it
 * reads the console.
 */
#include "harness.h"
#include "testing/probes.h"
#include "testing/record_pool_limits.h"

#include "chart/grid.h"
#include "chart/modified.h"
#include "editing/cursor.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "os/record_pool.h"

#include <cstring>

namespace {

class ChartViewTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Written before start(), so the configuration is in place when the program comes up.
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start();
        // No keys are queued, so the run ends after start-up and leaves the first screen standing.
        run();
    }
    // Puts the record straight into the grid and draws nothing; the text must fit the record,
    // because strcpy does not check its length.
    static void putText(int column, int row, const std::string& t) {
        CellRecord* r = allocateCellRecord();
        r->symbol = 31;
        std::strcpy(r->text, t.c_str());
        putCell(column, row, r);
    }
};

TEST_F(ChartViewTest, StartUpShowsTheEmptyChartWithTheMarkerOnA1) {
    // text() takes the line first and then the columns, while attr() takes the column first and
    // then the line.
    EXPECT_EQ(text(6, 13, 20), "A1      ");
    EXPECT_EQ(attr(13, 6), 0x47);
    EXPECT_EQ(attr(19, 6), 0x47); // "A1" and five blanks: 7 characters
    EXPECT_EQ(attr(20, 6), 0x07);
    for (int y = 1; y <= 24; ++y) {
        if (y == 6) continue;
        EXPECT_EQ(text(y, 1, 66), std::string(66, ' ')) << y;
    }
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.right, 22);
}

TEST_F(ChartViewTest, MarkerNamesTheCellAndThePendingTransfer) {
    chartCursor = ChartCursor{1, 11, 44, 6, 0, 11};
    transferMode.mode = kMove;
    drawChart();
    EXPECT_EQ(text(6, 35, 42), "B12 Move");
    // With a transfer pending the label fills all eight columns, where the idle "A1" label left
    // the last one plain.
    EXPECT_TRUE(allAttr(35, 6, 42, 6, 0x47));
    transferMode.mode = kCopy;
    markCurrentCell(1);
    EXPECT_EQ(text(6, 35, 42), "B12 Copy");
    markCurrentCell(0);
    EXPECT_EQ(text(6, 35, 42), "        ");
    EXPECT_TRUE(allAttr(35, 6, 42, 6, 0x07));
    EXPECT_EQ(currentAttribute(), 0x07);
}

TEST_F(ChartViewTest, ScrollToCursorPlacesTheView) {
    chartCursor.column = 4; // E97
    chartCursor.row = 96;
    // The view stops at the edge of the chart: it shows three columns and four rows, so E97 gives
    // first column 3 and first row 95 rather than 4 and 96.
    scrollToCursor();
    EXPECT_EQ(chartCursor.firstColumn, 3);
    EXPECT_EQ(chartCursor.firstRow, 95);
    EXPECT_EQ(console.window.left, 23);
    EXPECT_EQ(console.window.top, 7);
    EXPECT_EQ(console.window.right, 44);
    EXPECT_EQ(console.window.bottom, 12);
    EXPECT_EQ(text(12, 35, 42), "E97     ");

    chartCursor.column = 1; // B50: becomes the top-left visible cell
    chartCursor.row = 49;
    scrollToCursor();
    EXPECT_EQ(chartCursor.firstColumn, 1);
    EXPECT_EQ(chartCursor.firstRow, 49);
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.top, 1);
    EXPECT_EQ(console.window.right, 22);
    EXPECT_EQ(console.window.bottom, 6);
    EXPECT_EQ(text(6, 13, 20), "B50     ");

    chartCursor.column = 5; // F99: bottom-right of the view
    chartCursor.row = 98;
    scrollToCursor();
    // F99 is the third column and fourth row of the view, so its edges are 3 * 22 = 66 and 4 * 6 =
    // 24.
    EXPECT_EQ(chartCursor.cellRight, 66);
    EXPECT_EQ(chartCursor.cellBottom, 24);
}

TEST_F(ChartViewTest, DrawChartShowsTheVisibleCellsOnly) {
    const std::string full(121, 'x'); // exactly the cells a cell keeps
    putText(1, 1, full);              // B2, view column 1, row 1
    // Row index 4 is the fifth row, one below the four in view.
    putText(0, 4, "hidden below the view");
    putText(3, 0, "hidden right of the view");
    drawChart();
    for (int y = 7; y <= 11; ++y)
        EXPECT_EQ(text(y, 23, 44), std::string(22, 'x')) << y;
    EXPECT_EQ(text(12, 23, 34), "xxxxxxxxxxx "); // ends at column 11 of line 6, no scrolling
    EXPECT_EQ(text(7, 1, 22), std::string(22, ' '));
    EXPECT_EQ(text(24, 1, 66), std::string(66, ' '));
    EXPECT_EQ(text(6, 13, 20), "A1      "); // the marker is drawn last
    // Starts the view at column D, so the text that was out of sight appears at the left and wraps
    // after 22 characters.
    chartCursor = ChartCursor{3, 0, 22, 6, 3, 0};
    drawChart();
    EXPECT_EQ(text(1, 1, 22), "hidden right of the vi");
    EXPECT_EQ(text(2, 1, 2), "ew");
}

TEST_F(ChartViewTest, ClearChartEmptiesTheGridAndResetsTheView) {
    putText(5, 98, "F99");
    putText(0, 0, "A1");
    chartCursor = ChartCursor{5, 98, 66, 24, 3, 95};
    chartModified = 1;
    transferMode.mode = kCopy;
    clearChart();
    EXPECT_EQ(osRecordsInUse(), 0);
    EXPECT_EQ(cellAt(5, 98), nullptr);
    EXPECT_EQ(cellAt(0, 0), nullptr);
    // A reference, so the check after the second clearChart() reads the live cursor and not a
    // copy.
    const ChartCursor& c = chartCursor;
    EXPECT_EQ(c.column, 0);
    EXPECT_EQ(c.row, 0);
    EXPECT_EQ(c.cellRight, 22);
    EXPECT_EQ(c.cellBottom, 6);
    EXPECT_EQ(c.firstColumn, 0);
    EXPECT_EQ(c.firstRow, 0);
    // Left as they were for the caller to decide.
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(transferMode.mode, kCopy);
    clearChart(); // on an empty chart only the cursor is reset
    EXPECT_EQ(c.cellRight, 22);
}

// The model reports exhaustion by its result; the command that asked shows message 9.
TEST_F(ChartViewTest, EnsureCurrentCellKeepsARecordAndReportsExhaustion) {
    putText(0, 0, "kept");
    // A symbol other than the one putText() sets, so a replaced record would show.
    cellAt(0, 0)->symbol = 4;
    EXPECT_EQ(ensureCurrentCell(), 1);
    EXPECT_STREQ(cellAt(0, 0)->text, "kept");
    EXPECT_EQ(cellAt(0, 0)->symbol, 4);

    chartCursor.column = 2;
    osLimitAllocations(0);
    keys.bottomLines.clear();
    EXPECT_EQ(ensureCurrentCell(), 0);
    EXPECT_TRUE(keys.bottomLines.empty());
    EXPECT_EQ(cellAt(2, 0), nullptr);
    // Neither the refused request nor the one that found a record counts as a change to the chart.
    EXPECT_EQ(chartModified, 0);

    osLimitAllocations(-1);
    EXPECT_EQ(ensureCurrentCell(), 1);
    EXPECT_NE(cellAt(2, 0), nullptr);
}

} // namespace
