#pragma once
// A chart to try work on beside the program's: a grid with records of its own, so that
// what is tried on it takes nothing from the record pool and leaves the program's chart
// as it was. A copy is a chart of its own holding the same cells, byte for byte, so a
// try worth keeping is simply copied.

#include "chart/grid.h"

struct ScratchChart {
    ChartGrid grid;
    OwnRecords records;

    ScratchChart() { grid.own = &records; }
    ScratchChart(const ScratchChart& other) : ScratchChart() { copyChart(other.grid, grid); }
    ScratchChart& operator=(const ScratchChart& other) {
        if (this != &other) {
            emptyChart(grid);
            copyChart(other.grid, grid);
        }
        return *this;
    }
};
