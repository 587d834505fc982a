/*
 * Undo and redo share one path, travel, which is handed the history step to run and the count of
 * steps available. After a successful step it moves the cursor to the first changed cell, redraws,
 * and sets the modified flag anew from the saved point.
 */
#include "editing/undo_redo.h"

#include "chart/history.h"
#include "chart/modified.h"
#include "chart/saved_point.h"
#include "editing/cursor.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "services/messages.h"

namespace {

int travel(bool (*step)(ChangedCell&), int available) {
    if (available == 0) return 0;
    // Cancelled before the step is tried, so a failed step drops the pending transfer too; the
    // failure path redraws the marker for that reason.
    transferMode.mode = kNoTransfer;
    ChangedCell first;
    if (!step(first)) {
        // Only when record memory is short: the chart is as it was.
        markCurrentCell(1);
        showMessage(msg::NoRoomForCells);
        return 0;
    }
    chartCursor.column = static_cast<std::int16_t>(first.column);
    chartCursor.row = static_cast<std::int16_t>(first.row);
    scrollToCursor();
    chartModified = atSavedPoint() ? 0 : 1;
    return 1;
}

} // namespace

int undoCommand() {
    return travel(undoStep, undoableSteps());
}

int redoCommand() {
    return travel(redoStep, redoableSteps());
}
