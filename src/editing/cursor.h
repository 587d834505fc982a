#pragma once
// Which cell is current and which part of the chart is visible.

#include "chart/grid.h"
#include "console/screen.h"

#include <cstdint>

struct ChartCursor {
    std::int16_t column = 0;      // 0..5, A to F
    std::int16_t row = 0;         // 0..98, shown as 1 to 99
    std::int16_t cellRight = 0;   // 22, 44, ...: right edge of the current cell's window
    std::int16_t cellBottom = 0;  // 6, 12, ...: its bottom line
    std::int16_t firstColumn = 0; // leftmost visible column, 0..3 at 80 x 25
    std::int16_t firstRow = 0;    // topmost visible row, 0..95 at 80 x 25
};

extern ChartCursor chartCursor;

// The side panel's width and the bottom line, which the chart area leaves free.
inline constexpr int kPanelWidth = 14;

// The cells shown: as many whole cells as fit left of the panel and above the bottom
// line, 3 x 4 on the 80 x 25 screen.
int viewColumns();
int viewRows();
// The visible cells' rectangle at the screen's top-left.
ScreenRect chartArea();
// Everything left of the panel and above the bottom line: the chart area and what is
// left over beside and below it, which stays blank.
ScreenRect chartBackground();
// The last visible column and row the view may start at.
inline int lastFirstColumn() {
    return kChartColumns - viewColumns();
}
inline int lastFirstRow() {
    return kChartRows - viewRows();
}

// The window of the visible cell in view column i and view row j.
constexpr ScreenRect viewCellRect(int i, int j) {
    return {kCellWidth * i + 1, kCellHeight * j + 1, kCellWidth * (i + 1), kCellHeight * (j + 1)};
}
// Keeps the view's first column and row where the cursor stays visible with the cells
// the screen now shows, and places the current cell's window to match.
void fitViewToScreen();
// The current cell's window, from the cursor's cellRight and cellBottom.
ScreenRect currentCellRect();

// Puts the cursor on A1 with the view at its origin.
void resetChartCursor();
// Makes the current cell's window the output window; the attribute is left alone.
void setCurrentCellWindow();
// The chart's resting state: chart colours, the current cell's window for output.
void selectCellWindow();

// Empties the whole chart and puts the cursor on A1 with the view at its origin.
void clearChart();
// Makes sure the current cell has a record: 1 when it has one afterwards, 0 when no
// memory could be had (the command that asked tells the user).
int ensureCurrentCell();
// The current cell's record, or nullptr.
CellRecord* currentCell();
