#include "editing/line_tool.h"

#include "chart/connector_placement.h"
#include "chart/flow_cells.h"
#include "chart/grid.h"
#include "chart/line_router.h"
#include "chart/modified.h"
#include "editing/cell_contents.h"
#include "editing/cursor.h"
#include "editing/navigation.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "services/messages.h"
#include "services/settings.h"

namespace {

// The symbol placed and joined last; the next step goes on from it.
struct JoinedStep {
    bool armed = false;
    FlowCell placed;
};
JoinedStep joinedStep;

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

int placeAndJoin(int n) {
    const FlowCell placed{chartCursor.column, chartCursor.row};
    placeSymbol(n);
    if (!currentCell()) return 1;
    joinedStep.armed = false;
    layPendingLine();
    if (transferMode.mode != kLine || FlowCell{transferMode.column, transferMode.row} != placed)
        return 1;
    joinedStep = {true, placed};
    return 1;
}

namespace {

// How many rows down the next step lies from the placed symbol: 2 or more, with that
// cell and the one above it empty; 0 for none on the chart.
int nextStepDistance(FlowCell placed) {
    FlowCell before = step(placed, kSouth);
    for (int distance = 2;; ++distance) {
        const FlowCell c = step(before, kSouth);
        if (!onChart(c)) return 0;
        if (!cellAt(chartGrid, before) && !cellAt(chartGrid, c)) return distance;
        before = c;
    }
}

} // namespace

void goOnToNextStep() {
    const FlowCell here{chartCursor.column, chartCursor.row};
    const bool pending =
        transferMode.mode == kLine && FlowCell{transferMode.column, transferMode.row} == here;
    if (!settings.quickDraw || !joinedStep.armed || joinedStep.placed != here || !pending) return;
    joinedStep.armed = false;
    for (int i = nextStepDistance(here); i > 0; --i)
        cursorDown();
}
