#pragma once
// Cells of the chart as the flow graph, the router and lines that follow walk them: the
// sides of a cell and the step across one. The cell itself, onChart, CellMap and
// forEachCell are the grid's (chart/grid.h).

#include "chart/grid.h"
#include "chart/line_pieces.h"

#include <string>

inline constexpr Ports kSides[] = {kNorth, kSouth, kWest, kEast};

// The place of a side in kSides.
inline int sideIndex(Ports side) {
    return side == kNorth ? 0 : side == kSouth ? 1 : side == kWest ? 2 : 3;
}

// The neighbouring cell across a side; it may lie off the chart.
inline FlowCell step(FlowCell c, Ports side) {
    switch (side) {
    case kNorth:
        return {c.column, c.row - 1};
    case kSouth:
        return {c.column, c.row + 1};
    case kWest:
        return {c.column - 1, c.row};
    default:
        return {c.column + 1, c.row};
    }
}

// The side of `from` that faces `to`, a cell in its row or column (a neighbour most often).
inline Ports sideTowards(FlowCell from, FlowCell to) {
    if (to.row > from.row) return kSouth;
    if (to.row < from.row) return kNorth;
    return to.column > from.column ? kEast : kWest;
}

// The cell's name as the marker shows it: its column's letter and its row, "B12".
inline std::string flowCellName(FlowCell c) {
    return std::string(1, static_cast<char>('A' + c.column)) + std::to_string(c.row + 1);
}
