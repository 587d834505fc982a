/*
 * Moves the chart between the grid and its file, and keeps the name, modified flag, history and
 * recovery file in step with the result. A load touches the grid only once the file is open. It
 * then ends in one of three ways: a merge is a change to the current chart, a whole load takes the
 * file's name, and a load cut short leaves the chart unnamed.
 */
#include "files/load_save.h"

#include "chart/grid.h"
#include "chart/history.h"
#include "chart/modified.h"
#include "chart/saved_point.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "files/chart_file.h"
#include "files/chart_on_disk.h"
#include "files/current_file.h"
#include "files/recovery_file.h"
#include "os/directory.h"
#include "os/errors.h"
#include "os/files.h"
#include "services/colour_scheme.h"
#include "services/messages.h"
#include "services/status_line.h"

#include <cerrno>

bool saveChart(ChartWrite how) {
    if (!savePath.empty() && !mayOverwriteChartOnDisk()) return false;
    if (savePath.empty() || !writeChartFile(osReachablePath(savePath), how)) {
        // Read before the reset below, which would wipe the EEXIST that tells a taken name from
        // other failures.
        const bool taken = how == ChartWrite::NewFile && osErrorIndicator() == EEXIST;
        osResetError();
        showMessage(taken ? msg::NameExists : msg::CannotSave);
        return false;
    }
    rememberChartOnDisk();
    markSavedPoint();
    chartModified = 0;
    // Given up only after the write has succeeded; any earlier, a failed save could leave the
    // changes in no file.
    giveUpRecoveryFile();
    return true;
}

int loadChart(const std::string& name) {
    const OsFile file = openChartFile(name);
    if (file == kNoFile) {
        osResetError();
        showMessage(msg::CannotAccessFile);
        return 1;
    }
    int rowOffset = 0;
    if (mergeMode)
        rowOffset = chartCursor.row;
    else
        clearChart();
    const ChartReadEnd end = readChartRecords(file, rowOffset);
    // A loaded chart starts its own history; a merge is one step of the current one.
    if (!mergeMode) startHistory();
    switch (end) {
    case ChartReadEnd::EndOfFile:
        break;
    case ChartReadEnd::ReadError:
        osResetError();
        showMessage(msg::ReadError);
        break;
    case ChartReadEnd::NoRoom:
        showMessage(msg::NoRoomForCells);
        break;
    }
    osClose(file);
    osResetError();

    setAttribute(chartColours());
    drawChart();
    if (mergeMode) {
        chartModified = 1;
    } else if (end != ChartReadEnd::EndOfFile) {
        // No file holds these cells: no undo can bring the chart back to a saved state.
        forgetSavedPoint();
        nameChartUnnamed();
        chartModified = 1;
    } else {
        giveUpRecoveryFile();
        currentFileName = name;
        showStatusLine(currentFileName);
        rememberChartOnDisk();
        chartModified = 0;
    }
    return 0;
}

// Leaves chartModified alone, so the caller sets it afterwards: 0 for a new empty chart, 1 for a
// load cut short.
void nameChartUnnamed() {
    giveUpRecoveryFile();
    forgetChartOnDisk();
    currentFileName = kUnnamedChart;
    showStatusLine(currentFileName);
}
