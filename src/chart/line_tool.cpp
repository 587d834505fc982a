#include "chart/line_tool.h"

#include "chart/cell_composition.h"
#include "chart/cursor.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "chart/modified.h"
#include "chart/symbols.h"
#include "chart/transfer_mode.h"
#include "chart/view.h"
#include "shell/services/messages.h"

#include <string>
#include <string_view>

namespace {

struct LineCell {
    int column;
    int row;
};

inline constexpr int kLongestLine = kChartColumns + kChartRows - 1;

// The cells from the start to the target, both included: along the start's row to the
// target's column, then along that column.
int tracePath(LineCell start, LineCell target, LineCell (&path)[kLongestLine]) {
    int n = 0;
    LineCell at = start;
    path[n++] = at;
    while (at.column != target.column) {
        at.column += at.column < target.column ? 1 : -1;
        path[n++] = at;
    }
    while (at.row != target.row) {
        at.row += at.row < target.row ? 1 : -1;
        path[n++] = at;
    }
    return n;
}

// The side of `from` that faces its neighbour `to`.
Ports sideTowards(LineCell from, LineCell to) {
    if (to.row > from.row) return kSouth;
    if (to.row < from.row) return kNorth;
    return to.column > from.column ? kEast : kWest;
}

const CellRecord* recordAt(LineCell c) {
    return cellAt(c.column, c.row);
}

// Symbol n laid over the cell as a symbol key would lay it, with the label typed into
// the new symbol's field as far as the field reaches.
void layPiece(CellRecord& cell, bool occupied, int n) {
    if (occupied) {
        const std::string label = typedFieldText(cell);
        composeCellOver(cell, n, label);
    } else {
        composeCell(cell, n, {});
    }
}

void endPendingLine() {
    transferMode.mode = kNoTransfer;
    markCurrentCell(1);
}

struct PlannedCell {
    LineCell at;
    int symbol;
};

} // namespace

int layPendingLine() {
    const LineCell start{transferMode.column, transferMode.row};
    const LineCell target{chartCursor.column, chartCursor.row};
    LineCell path[kLongestLine];
    const int n = tracePath(start, target, path);
    if (n <= 2) {
        endPendingLine();
        return 0;
    }
    for (int i = 1; i < n - 1; ++i) {
        const CellRecord* cell = recordAt(path[i]);
        if (cell && portsOf(cell->symbol) == 0) {
            showMessage(msg::SymbolInTheWay);
            return 0;
        }
    }
    const CellRecord* targetCell = recordAt(target);
    const bool intoSymbol = targetCell && portsOf(targetCell->symbol) == 0;
    PlannedCell plan[kLongestLine];
    int planned = 0, emptyCells = 0;
    for (int i = 0; i < n; ++i) {
        const CellRecord* cell = recordAt(path[i]);
        const Ports had = cell ? portsOf(cell->symbol) : 0;
        // An end that is empty or holds another symbol stays as it is.
        if ((i == 0 || i == n - 1) && had == 0) continue;
        Ports ports = had;
        if (i > 0) ports |= sideTowards(path[i], path[i - 1]);
        if (i < n - 1) ports |= sideTowards(path[i], path[i + 1]);
        int symbol = pieceFor(ports);
        const Ports towardsTarget = i == n - 2 ? sideTowards(path[i], target) : 0;
        if (towardsTarget && intoSymbol && ports == straightThrough(towardsTarget))
            symbol = arrowTowards(towardsTarget);
        if (cell && cell->symbol == symbol) continue;
        plan[planned++] = {path[i], symbol};
        emptyCells += cell == nullptr;
    }
    // Every record is had before any cell changes: a line is laid whole or not at all.
    CellRecord* fresh[kLongestLine];
    for (int got = 0; got < emptyCells; ++got) {
        fresh[got] = allocateCellRecord();
        if (fresh[got]) continue;
        while (got > 0)
            freeCellRecord(fresh[--got]);
        showMessage(msg::NoRoomForCells);
        return 0;
    }
    for (int k = 0; k < planned; ++k) {
        const LineCell at = plan[k].at;
        CellRecord* cell = cellAt(at.column, at.row);
        const bool occupied = cell != nullptr;
        if (!occupied) {
            cell = fresh[--emptyCells];
            putCell(at.column, at.row, cell);
        }
        layPiece(*cell, occupied, plan[k].symbol);
    }
    transferMode.mode = kNoTransfer;
    drawChart();
    if (planned == 0) return 0;
    chartModified = 1;
    return 1;
}
