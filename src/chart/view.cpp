/*
 * Paints the visible part of the chart and the marker of the current cell, both from the shared
 * chartCursor. drawChart trusts the cursor's fields to agree; scrollToCursor recomputes them from
 * column and row alone before drawing.
 */
#include "chart/view.h"

#include "chart/cursor.h"
#include "chart/grid.h"
#include "chart/transfer_mode.h"
#include "console/screen.h"
#include "shell/services/colour_scheme.h"

namespace {

const char* transferWord() {
    switch (transferMode.mode) {
    case kCopy:
        return "Copy";
    case kMove:
        return "Move";
    case kLine:
        return "Line";
    default:
        // Four blanks, as wide as the mode words, so that redrawing the marker wipes a word left
        // from an ended mode.
        return "    ";
    }
}

} // namespace

void markCurrentCell(int show) {
    setCurrentCellWindow();
    moveTo(13, 6);
    if (!show) {
        // Eight blanks cover the longest marker, such as "F99 Copy".
        writeText("        ");
        return;
    }
    setAttribute(highlightColours());
    writeFormat("%c%d %s", 'A' + chartCursor.column, chartCursor.row + 1, transferWord());
    setAttribute(chartColours());
}

void drawChart() {
    setAttribute(chartColours());
    setWindow(kChartArea);
    setScrollArea(kChartArea);
    clearWindow();
    for (int j = 0; j < kViewRows; ++j) {
        for (int i = 0; i < kViewColumns; ++i) {
            const CellRecord* cell = cellAt(chartCursor.firstColumn + i, chartCursor.firstRow + j);
            if (!cell) continue;
            setWindow(viewCellRect(i, j));
            writeText(cellText(*cell));
        }
    }
    // Comes last, as the cell's text would otherwise be written over the marker.
    markCurrentCell(1);
}

void scrollToCursor() {
    ChartCursor& c = chartCursor;
    if (c.column <= 3) {
        c.firstColumn = c.column;
        c.cellRight = 22;
    } else {
        c.firstColumn = 3;
        c.cellRight = static_cast<std::int16_t>(c.column == 4 ? 44 : 66);
    }
    if (c.row <= 95) {
        c.firstRow = c.row;
        c.cellBottom = 6;
    } else {
        c.firstRow = 95;
        // Row 97 is the third line of a view starting at 95: 6 * 3 = 18.
        c.cellBottom = static_cast<std::int16_t>(6 * (c.row - 95 + 1));
    }
    setAttribute(chartColours());
    drawChart();
}
