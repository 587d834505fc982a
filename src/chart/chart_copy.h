#pragma once
// A copy of every cell of the chart as it stands, whole records, for the chart to be
// compared with or its cells brought back from.

#include "chart/grid.h"

struct CellCopy {
    bool occupied;
    CellRecord record; // meaningful when occupied
};
using ChartCopy = CellMap<CellCopy>;

// Copies every cell of `chart`, column by column, into `into`.
void copyCells(const ChartGrid& chart, ChartCopy& into);
