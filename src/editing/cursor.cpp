/*
 * Keeps one shared cursor and derives from it the view, the current cell's window and its record.
 * The window is computed from stored edges, not from column and row, so code that moves the cursor
 * must refit the view before drawing.
 */
#include "editing/cursor.h"

#include "console/screen.h"
#include "services/colour_scheme.h"

#include <algorithm>

ChartCursor chartCursor;

int viewColumns() {
    return std::min(kChartColumns, (screenWidth() - kPanelWidth) / kCellWidth);
}

int viewRows() {
    return std::min(kChartRows, (screenHeight() - 1) / kCellHeight);
}

ScreenRect chartArea() {
    return {1, 1, viewColumns() * kCellWidth, viewRows() * kCellHeight};
}

ScreenRect chartBackground() {
    return {1, 1, screenWidth() - kPanelWidth, screenHeight() - 1};
}

void fitViewToScreen() {
    // The first clamp brings the cursor into view, the second keeps the view on the chart. With 3
    // columns shown, column 5 and firstColumn 0 give 3, so cellRight is 22 * 3 = 66. At least one
    // cell must fit, or the clamp's bounds cross.
    ChartCursor& c = chartCursor;
    const int firstColumn = std::clamp<int>(c.firstColumn, c.column - viewColumns() + 1, c.column);
    const int firstRow = std::clamp<int>(c.firstRow, c.row - viewRows() + 1, c.row);
    c.firstColumn = static_cast<std::int16_t>(std::clamp(firstColumn, 0, lastFirstColumn()));
    c.firstRow = static_cast<std::int16_t>(std::clamp(firstRow, 0, lastFirstRow()));
    c.cellRight = static_cast<std::int16_t>(kCellWidth * (c.column - c.firstColumn + 1));
    c.cellBottom = static_cast<std::int16_t>(kCellHeight * (c.row - c.firstRow + 1));
}

void resetChartCursor() {
    // 22 and 6 are A1's right and bottom edges, so they must match the cell size.
    chartCursor = ChartCursor{0, 0, 22, 6, 0, 0};
}

ScreenRect currentCellRect() {
    return {chartCursor.cellRight - kCellWidth + 1, chartCursor.cellBottom - kCellHeight + 1,
            chartCursor.cellRight, chartCursor.cellBottom};
}

void setCurrentCellWindow() {
    setWindow(currentCellRect());
}

void selectCellWindow() {
    setAttribute(chartColours());
    setCurrentCellWindow();
}

void clearChart() {
    emptyChart();
    resetChartCursor();
}

CellRecord* currentCell() {
    return cellAt(chartCursor.column, chartCursor.row);
}

int ensureCurrentCell() {
    if (currentCell()) return 1;
    CellRecord* record = allocateCellRecord();
    if (!record) return 0;
    putCell(chartCursor.column, chartCursor.row, record);
    return 1;
}
