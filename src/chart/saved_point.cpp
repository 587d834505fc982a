#include "chart/saved_point.h"

#include "chart/chart_copy.h"
#include "chart/grid.h"

#include <cstring>

namespace {

ChartCopy saved;
// Starts true with all slots unoccupied, so an empty chart counts as saved from the start.
bool savedPointKnown = true;

// What a save writes of a cell besides its place: the symbol and all 122 text bytes.
bool sameContents(const CellRecord& a, const CellRecord& b) {
    return a.symbol == b.symbol && std::memcmp(a.text, b.text, kCellTextSize) == 0;
}

} // namespace

void markSavedPoint() {
    savedPointKnown = true;
    copyCells(chartGrid, saved);
}

void forgetSavedPoint() {
    savedPointKnown = false;
}

bool atSavedPoint() {
    if (!savedPointKnown) return false;
    bool same = true;
    forEachCell([&](FlowCell c) {
        const CellRecord* cell = cellAt(chartGrid, c);
        const CellCopy& s = saved[c];
        same = same && s.occupied == (cell != nullptr) && (!cell || sameContents(*cell, s.record));
    });
    return same;
}
