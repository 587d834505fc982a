#include "editing/line_tool.h"

#include "chart/connector_placement.h"
#include "chart/flow_cells.h"
#include "chart/grid.h"
#include "chart/line_router.h"
#include "chart/modified.h"
#include "editing/cursor.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "services/messages.h"

namespace {

// No way through: Y joins the two by a pair of connectors. Returns the outcome as the
// line's: Laid when the pair is placed, NoWay when N or when no free side takes one.
LineOutcome offerConnectors(FlowCell start, FlowCell target) {
    if (!askOnBottomLine(msg::JoinByConnectors)) return LineOutcome::NoWay;
    const ConnectorPlacement pair = placeConnectorPair(chartGrid, start, target);
    switch (pair.outcome) {
    case ConnectorOutcome::Placed:
        return LineOutcome::Laid;
    case ConnectorOutcome::NoMemory:
        return LineOutcome::NoMemory;
    case ConnectorOutcome::NoRoomAtStart:
    case ConnectorOutcome::NoRoomAtTarget:
        break;
    }
    const FlowCell full = pair.outcome == ConnectorOutcome::NoRoomAtStart ? start : target;
    showMessageNaming(msg::NoFreeSide, flowCellName(full));
    return LineOutcome::NoWay;
}

} // namespace

int layPendingLine() {
    const FlowCell start{transferMode.column, transferMode.row};
    const FlowCell target{chartCursor.column, chartCursor.row};
    if (start == target) {
        transferMode.mode = kNoTransfer;
        markCurrentCell(1);
        return 0;
    }
    LineOutcome outcome = layLine(chartGrid, start, target);
    if (outcome == LineOutcome::NoWay) outcome = offerConnectors(start, target);
    if (outcome == LineOutcome::NoMemory) showMessage(msg::NoRoomForCells);
    if (outcome == LineOutcome::NoWay || outcome == LineOutcome::NoMemory) return 0;
    transferMode.column = target.column;
    transferMode.row = target.row;
    drawChart();
    if (outcome != LineOutcome::Laid) return 0;
    chartModified = 1;
    return 1;
}
