/*
 * Draws the chart cells in view and the marker, working from the cursor's position, the view's
 * origin and the pending transfer. Scrolling sets the origin first and then redraws everything
 * through drawChart, which draws the marker last, over the cells.
 */
#include "editing/view.h"

#include "chart/grid.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/transfer_mode.h"
#include "services/colour_scheme.h"

#include <algorithm>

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
        // Four blanks, as wide as the words above, overwrite a word left from a cancelled
        // transfer.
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
    setWindow(chartBackground());
    setScrollArea(chartBackground());
    clearWindow();
    for (int j = 0; j < viewRows(); ++j) {
        for (int i = 0; i < viewColumns(); ++i) {
            const CellRecord* cell = cellAt(chartCursor.firstColumn + i, chartCursor.firstRow + j);
            // An empty cell needs no drawing, as the whole area was cleared above.
            if (!cell) continue;
            setWindow(viewCellRect(i, j));
            writeText(cellText(*cell));
        }
    }
    markCurrentCell(1);
}

void scrollToCursor() {
    // The cursor's cell becomes the view's top-left one where the view can start there.
    ChartCursor& c = chartCursor;
    c.firstColumn = static_cast<std::int16_t>(std::min<int>(c.column, lastFirstColumn()));
    c.firstRow = static_cast<std::int16_t>(std::min<int>(c.row, lastFirstRow()));
    // The edges count from the view's origin, so the origin must be set first: with column 5 and
    // firstColumn 3, cellRight is 3 cell widths.
    c.cellRight = static_cast<std::int16_t>(kCellWidth * (c.column - c.firstColumn + 1));
    c.cellBottom = static_cast<std::int16_t>(kCellHeight * (c.row - c.firstRow + 1));
    setAttribute(chartColours());
    drawChart();
}
