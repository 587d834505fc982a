#include "chart/saved_point.h"

#include "chart/chart_copy.h"
#include "chart/grid.h"

#include <cstring>

namespace {

ChartCopy saved;
bool savedPointKnown = true;

// What a save writes of a cell besides its place: the symbol and all 122 text bytes.
bool sameContents(const CellRecord& a, const CellRecord& b) {
    return a.symbol == b.symbol && std::memcmp(a.text, b.text, kCellTextSize) == 0;
}

} // namespace

void markSavedPoint() {
    savedPointKnown = true;
    copyChart(saved);
}

void forgetSavedPoint() {
    savedPointKnown = false;
}

bool atSavedPoint() {
    if (!savedPointKnown) return false;
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            const CellRecord* cell = cellAt(column, row);
            const CellCopy& s = saved[column][row];
            if (s.occupied != (cell != nullptr)) return false;
            if (cell && !sameContents(*cell, s.record)) return false;
        }
    }
    return true;
}
