/*
 * Moves the chart cursor by cell, page or edge, or to a cell picked in the view, and keeps the
 * three-by-four view around it. Each move must preserve row = firstRow + cellBottom / 6 - 1, and
 * likewise for columns with 22. While the view stays put only the marker is rewritten; once
 * firstRow or firstColumn changes, drawChart repaints everything. Moves past the chart's edge
 * return with nothing changed.
 */
#include "chart/navigation.h"

#include "chart/cursor.h"
#include "chart/grid.h"
#include "chart/view.h"

namespace {

ChartCursor& c = chartCursor;

// Moves the marker to another visible cell without redrawing anything else.
void markerStep(int cellRight, int cellBottom) {
    // Erased before the position changes, since the marker is written in the window of the current
    // cell. Callers set column and row first, because the new marker shows them.
    markCurrentCell(0);
    c.cellRight = static_cast<std::int16_t>(cellRight);
    c.cellBottom = static_cast<std::int16_t>(cellBottom);
    markCurrentCell(1);
}

} // namespace

void cursorUp() {
    if (c.row <= 0) return;
    --c.row;
    // On the view's top line row equals firstRow, so row > 0 guarantees that firstRow can drop by
    // one.
    if (c.cellBottom == 6) {
        --c.firstRow;
        drawChart();
    } else {
        markerStep(c.cellRight, c.cellBottom - 6);
    }
}

void cursorDown() {
    if (c.row >= kChartRows - 1) return;
    ++c.row;
    if (c.cellBottom == 24) {
        ++c.firstRow;
        drawChart();
    } else {
        markerStep(c.cellRight, c.cellBottom + 6);
    }
}

void cursorLeft() {
    if (c.column <= 0) return;
    --c.column;
    if (c.cellRight == 22) {
        --c.firstColumn;
        drawChart();
    } else {
        markerStep(c.cellRight - 22, c.cellBottom);
    }
}

void cursorRight() {
    if (c.column >= kChartColumns - 1) return;
    ++c.column;
    if (c.cellRight == 66) {
        ++c.firstColumn;
        drawChart();
    } else {
        markerStep(c.cellRight + 22, c.cellBottom);
    }
}

void pageUp() {
    if (c.row <= 0) return;
    // cellBottom stays valid because row and firstRow move together; nearer the top, the cursor
    // jumps to row 0.
    if (c.firstRow > 3) {
        c.firstRow -= 4;
        c.row -= 4;
    } else {
        c.firstRow = 0;
        c.row = 0;
        c.cellBottom = 6;
    }
    drawChart();
}

void pageDown() {
    if (c.row >= kChartRows - 1) return;
    // From firstRow 91 a page lands exactly on 95, the last position that fills four rows; from 92
    // on it would overshoot, so the cursor goes to the last row.
    if (c.firstRow < 92) {
        c.firstRow += 4;
        c.row += 4;
    } else {
        c.firstRow = 95;
        c.row = 98;
        c.cellBottom = 24;
    }
    drawChart();
}

void cursorHome() {
    if (c.column <= 0) return;
    c.column = 0;
    markerStep(22, c.cellBottom);
    if (c.firstColumn > 0) {
        c.firstColumn = 0;
        drawChart();
    }
}

void cursorEnd() {
    if (c.column >= kChartColumns - 1) return;
    c.column = kChartColumns - 1;
    markerStep(66, c.cellBottom);
    if (c.firstColumn < 3) {
        c.firstColumn = 3;
        drawChart();
    }
}

void cursorTop() {
    if (c.row <= 0) return;
    c.row = 0;
    c.cellBottom = 6;
    c.firstRow = 0;
    drawChart();
}

void cursorBottom() {
    if (c.row >= kChartRows - 1) return;
    c.row = kChartRows - 1;
    c.cellBottom = 24;
    c.firstRow = 95;
    drawChart();
}

void cursorToVisibleCell(int viewColumn, int viewRow) {
    if (viewColumn < 0 || viewColumn > 2 || viewRow < 0 || viewRow > 3) return;
    // Every cell of the view is reachable by arrow steps inside it: only the marker moves.
    c.column = static_cast<std::int16_t>(c.firstColumn + viewColumn);
    c.row = static_cast<std::int16_t>(c.firstRow + viewRow);
    // View column 1 and row 2 give cellRight 44 and cellBottom 18.
    markerStep(22 * (viewColumn + 1), 6 * (viewRow + 1));
}
