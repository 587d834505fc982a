/*
 * Copies records by value; an empty cell only clears `occupied`, so a reused `into` keeps its old
 * record there.
 */
#include "chart/chart_copy.h"

void copyCells(const ChartGrid& chart, ChartCopy& into) {
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            const CellRecord* cell = cellAt(chart, FlowCell{column, row});
            into[{column, row}].occupied = cell != nullptr;
            if (cell) into[{column, row}].record = *cell;
        }
    }
}
