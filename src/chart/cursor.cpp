#include "chart/cursor.h"

#include "console/screen.h"
#include "shell/configuration.h"

ChartCursor chartCursor;

void resetChartCursor() { chartCursor = ChartCursor{0, 0, 22, 6, 0, 0}; }

bool chartCursorIsSet() { return chartCursor.cellRight != 0 && chartCursor.cellBottom != 0; }

void setCurrentCellWindow() {
    setWindow(chartCursor.cellRight - 21, chartCursor.cellBottom - 5, chartCursor.cellRight,
              chartCursor.cellBottom);
}

void selectCellWindow() {
    setAttribute(chartColours());
    setCurrentCellWindow();
}
