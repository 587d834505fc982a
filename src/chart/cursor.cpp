/*
 * Derives the current cell's window from the shared cursor's right and bottom edges: 44 and 12
 * give 23, 7, 44, 12. Zero edges mean that no cursor is set yet.
 */
#include "chart/cursor.h"

#include "console/screen.h"
#include "shell/services/colour_scheme.h"

ChartCursor chartCursor;

void resetChartCursor() {
    chartCursor = ChartCursor{0, 0, 22, 6, 0, 0};
}

bool chartCursorIsSet() {
    return chartCursor.cellRight != 0 && chartCursor.cellBottom != 0;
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
