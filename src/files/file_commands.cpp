/*
 * Load and Merge share one picker and differ only in mergeMode, set before the picker opens
 * because it and loadChart read it.
 */
#include "files/file_commands.h"

#include "chart/grid.h"
#include "chart/history.h"
#include "chart/modified.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "files/current_file.h"
#include "files/file_picker.h"
#include "files/load_save.h"

void loadCommand() {
    mergeMode = 0;
    chooseChartFile();
}

void mergeCommand() {
    mergeMode = 1;
    chooseChartFile();
}

void newFileCommand() {
    clearChart();
    startHistory();
    drawChart();
    nameChartUnnamed();
    chartModified = 0;
}
