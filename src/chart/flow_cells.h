#pragma once
// Cells of the chart as the flow graph, the router and lines that follow walk them.

#include "chart/grid.h"
#include "chart/line_pieces.h"

#include <string>

// A cell of the chart, counted from 0: column 0 is A, row 0 is row 1.
struct FlowCell {
    int column = 0;
    int row = 0;
    friend bool operator==(FlowCell, FlowCell) = default;
};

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

inline bool onChart(FlowCell c) {
    return c.column >= 0 && c.column < kChartColumns && c.row >= 0 && c.row < kChartRows;
}

// One value for every cell of the chart, indexed by the cell; a cell off the chart has
// none, so callers ask onChart first.
template <typename T> struct CellMap {
    T values[kChartColumns][kChartRows]{};

    T& operator[](FlowCell c) { return values[c.column][c.row]; }
    const T& operator[](FlowCell c) const { return values[c.column][c.row]; }
    void fill(const T& value) {
        for (auto& column : values)
            for (T& v : column)
                v = value;
    }
};

// Calls f for every cell of the chart in reading order: row by row, left to right.
template <typename F> void forEachCell(F&& f) {
    for (int row = 0; row < kChartRows; ++row)
        for (int column = 0; column < kChartColumns; ++column)
            f(FlowCell{column, row});
}

// The cell's name as the marker shows it: its column's letter and its row, "B12".
inline std::string flowCellName(FlowCell c) {
    return std::string(1, static_cast<char>('A' + c.column)) + std::to_string(c.row + 1);
}
