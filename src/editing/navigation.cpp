/*
 * Moves the chart cursor by changing its cell (row, column), the first row and column shown, and
 * the marker's place in the view (cellRight, cellBottom) together. The three must agree:
 * cellBottom is kCellHeight times (row - firstRow + 1), and cellRight follows the columns
 * likewise. The functions test the marker's place to tell whether a step leaves the view, so a
 * change to one value alone would make later steps scroll wrongly.
 */
#include "editing/navigation.h"

#include "chart/grid.h"
#include "editing/cursor.h"
#include "editing/view.h"

namespace {

ChartCursor& c = chartCursor;

// The right edge of the view's last column and the bottom line of its last row.
int rightCellEdge() {
    return kCellWidth * viewColumns();
}
int bottomCellLine() {
    return kCellHeight * viewRows();
}

// Moves the marker to another visible cell without redrawing anything else.
void markerStep(int cellRight, int cellBottom) {
    // The old marker is cleared before the position changes, since afterwards its place is no
    // longer known here.
    markCurrentCell(0);
    c.cellRight = static_cast<std::int16_t>(cellRight);
    c.cellBottom = static_cast<std::int16_t>(cellBottom);
    markCurrentCell(1);
}

} // namespace

void cursorUp() {
    if (c.row <= 0) return;
    --c.row;
    // In the top row shown, row and firstRow both drop by one, so cellBottom stays right as it is.
    if (c.cellBottom == kCellHeight) {
        --c.firstRow;
        drawChart();
    } else {
        markerStep(c.cellRight, c.cellBottom - kCellHeight);
    }
}

void cursorDown() {
    if (c.row >= kChartRows - 1) return;
    ++c.row;
    if (c.cellBottom == bottomCellLine()) {
        ++c.firstRow;
        drawChart();
    } else {
        markerStep(c.cellRight, c.cellBottom + kCellHeight);
    }
}

void cursorLeft() {
    if (c.column <= 0) return;
    --c.column;
    if (c.cellRight == kCellWidth) {
        --c.firstColumn;
        drawChart();
    } else {
        markerStep(c.cellRight - kCellWidth, c.cellBottom);
    }
}

void cursorRight() {
    if (c.column >= kChartColumns - 1) return;
    ++c.column;
    if (c.cellRight == rightCellEdge()) {
        ++c.firstColumn;
        drawChart();
    } else {
        markerStep(c.cellRight + kCellWidth, c.cellBottom);
    }
}

// A page is the rows shown; where a whole page does not fit, the first or last row.
void pageUp() {
    if (c.row <= 0) return;
    const int page = viewRows();
    // Row and firstRow move by the same amount, so the marker keeps its place: with 5 rows shown,
    // firstRow 10 and row 12 become 5 and 7.
    if (c.firstRow >= page) {
        c.firstRow = static_cast<std::int16_t>(c.firstRow - page);
        c.row = static_cast<std::int16_t>(c.row - page);
    } else {
        c.firstRow = 0;
        c.row = 0;
        c.cellBottom = kCellHeight;
    }
    drawChart();
}

void pageDown() {
    if (c.row >= kChartRows - 1) return;
    const int page = viewRows();
    if (c.firstRow + page <= lastFirstRow()) {
        c.firstRow = static_cast<std::int16_t>(c.firstRow + page);
        c.row = static_cast<std::int16_t>(c.row + page);
    } else {
        // Less than a page is left, so the marker must be set to the bottom row shown to match the
        // last row.
        c.firstRow = static_cast<std::int16_t>(lastFirstRow());
        c.row = kChartRows - 1;
        c.cellBottom = static_cast<std::int16_t>(bottomCellLine());
    }
    drawChart();
}

void cursorHome() {
    if (c.column <= 0) return;
    c.column = 0;
    markerStep(kCellWidth, c.cellBottom);
    // With column A already in view, moving the marker is enough and the redraw is saved.
    if (c.firstColumn > 0) {
        c.firstColumn = 0;
        drawChart();
    }
}

void cursorEnd() {
    if (c.column >= kChartColumns - 1) return;
    c.column = kChartColumns - 1;
    markerStep(rightCellEdge(), c.cellBottom);
    if (c.firstColumn < lastFirstColumn()) {
        c.firstColumn = static_cast<std::int16_t>(lastFirstColumn());
        drawChart();
    }
}

void cursorTop() {
    if (c.row <= 0) return;
    c.row = 0;
    c.cellBottom = kCellHeight;
    c.firstRow = 0;
    drawChart();
}

void cursorBottom() {
    if (c.row >= kChartRows - 1) return;
    c.row = kChartRows - 1;
    c.cellBottom = static_cast<std::int16_t>(bottomCellLine());
    c.firstRow = static_cast<std::int16_t>(lastFirstRow());
    drawChart();
}

void cursorToVisibleCell(int viewColumn, int viewRow) {
    if (viewColumn < 0 || viewColumn >= viewColumns() || viewRow < 0 || viewRow >= viewRows())
        return;
    // Every cell of the view is reachable by arrow steps inside it: only the marker moves.
    c.column = static_cast<std::int16_t>(c.firstColumn + viewColumn);
    c.row = static_cast<std::int16_t>(c.firstRow + viewRow);
    // The edges are the far ones, hence the + 1: view column 2 gives 3 * kCellWidth.
    markerStep(kCellWidth * (viewColumn + 1), kCellHeight * (viewRow + 1));
}
