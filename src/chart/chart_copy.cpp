#include "chart/chart_copy.h"

void copyChart(ChartCopy& into) {
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            const CellRecord* cell = cellAt(column, row);
            into[column][row].occupied = cell != nullptr;
            if (cell) into[column][row].record = *cell;
        }
    }
}
