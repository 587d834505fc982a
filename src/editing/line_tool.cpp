#include "editing/line_tool.h"

#include "chart/grid.h"
#include "chart/line_router.h"
#include "chart/modified.h"
#include "editing/cursor.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "services/messages.h"

int layPendingLine() {
    const FlowCell start{transferMode.column, transferMode.row};
    const FlowCell target{chartCursor.column, chartCursor.row};
    if (start == target) {
        transferMode.mode = kNoTransfer;
        markCurrentCell(1);
        return 0;
    }
    const LineOutcome outcome = layLine(chartGrid, start, target);
    if (outcome == LineOutcome::NoWay || outcome == LineOutcome::NoMemory) {
        showMessage(outcome == LineOutcome::NoWay ? msg::NoWayForLine : msg::NoRoomForCells);
        return 0;
    }
    transferMode.column = target.column;
    transferMode.row = target.row;
    drawChart();
    if (outcome != LineOutcome::Laid) return 0;
    chartModified = 1;
    return 1;
}
