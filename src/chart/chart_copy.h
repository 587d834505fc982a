#pragma once
// A copy of every cell of the chart as it stands, whole records, for the chart to be
// compared with or its cells brought back from.

#include "chart/grid.h"

struct CellCopy {
    bool occupied;
    CellRecord record; // meaningful when occupied
};
using ChartCopy = CellCopy[kChartColumns][kChartRows];

void copyChart(ChartCopy& into);
