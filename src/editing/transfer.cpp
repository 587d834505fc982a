#include "editing/transfer.h"

#include "chart/grid.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/lines_follow.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "services/messages.h"
#include "services/settings.h"

#include <cstring>

void markTransferSource(int mode) {
    if (!currentCell()) return;
    transferMode = TransferMode{mode, chartCursor.column, chartCursor.row};
    markCurrentCell(1);
}

void cancelTransfer() {
    transferMode.mode = kNoTransfer;
    markCurrentCell(1);
}

int completeTransfer() {
    if (transferMode.mode == kNoTransfer) return 0;
    if (currentCell()) {
        showMessage(msg::OnlyEmptyCells);
        return 1;
    }
    // The source is a position: since it was marked it may have been cleared, or a shift
    // may have left it empty. With nothing to copy the transfer ends and the target stays.
    const CellRecord* source = cellAt(transferMode.column, transferMode.row);
    if (source && transferMode.mode == kMove && settings.followLines) {
        const FollowResult moved = moveSymbolWithLines({transferMode.column, transferMode.row},
                                                       {chartCursor.column, chartCursor.row});
        // Refused, the move stays pending as for a target that is not empty.
        tellWhyNotMoved(moved);
        if (moved.outcome == FollowOutcome::Refused || moved.outcome == FollowOutcome::NoMemory)
            return 1;
        if (moved.outcome == FollowOutcome::Moved) {
            transferMode.mode = kNoTransfer;
            drawChart();
            return 1;
        }
    }
    if (source) {
        if (!ensureCurrentCell()) {
            showMessage(msg::NoRoomForCells);
            return 1;
        }
        CellRecord* target = currentCell();
        std::memcpy(target, source, sizeof(CellRecord));
        setCurrentCellWindow();
        moveTo(1, 1);
        writeText(cellText(*target));
        if (transferMode.mode == kMove) {
            emptyCell(transferMode.column, transferMode.row);
            drawChart();
        }
    }
    transferMode.mode = kNoTransfer;
    markCurrentCell(1);
    return 1;
}

int clearCurrentCell() {
    if (!currentCell()) return 0;
    setCurrentCellWindow();
    clearWindow();
    markCurrentCell(1);
    emptyCell(chartCursor.column, chartCursor.row);
    return 1;
}
