#pragma once
// Which cell is current and which part of the chart is visible.

#include "console/screen.h"

#include <cstdint>

struct ChartCursor {
    std::int16_t column = 0;      // 0..5, A to F
    std::int16_t row = 0;         // 0..98, shown as 1 to 99
    std::int16_t cellRight = 0;   // 22, 44 or 66: right edge of the current cell's window
    std::int16_t cellBottom = 0;  // 6, 12, 18 or 24: its bottom line
    std::int16_t firstColumn = 0; // 0..3, leftmost visible column
    std::int16_t firstRow = 0;    // 0..95, topmost visible row
};

extern ChartCursor chartCursor;

inline constexpr int kCellWidth = 22, kCellHeight = 6;
inline constexpr int kViewColumns = 3, kViewRows = 4;
inline constexpr ScreenRect kChartArea{1, 1, kViewColumns* kCellWidth, kViewRows* kCellHeight};

// The window of the visible cell in view column i (0..2) and view row j (0..3).
constexpr ScreenRect viewCellRect(int i, int j) {
    return {kCellWidth * i + 1, kCellHeight * j + 1, kCellWidth * (i + 1), kCellHeight * (j + 1)};
}
// The current cell's window, from the cursor's cellRight and cellBottom.
ScreenRect currentCellRect();

// Puts the cursor on A1 with the view at its origin.
void resetChartCursor();
// False until the cursor has been set for the first time (early in start-up).
bool chartCursorIsSet();
// Makes the current cell's window the output window; the attribute is left alone.
void setCurrentCellWindow();
// The chart's resting state: chart colours, the current cell's window for output.
void selectCellWindow();
