#include "editing/problem_watch.h"

#include "ui/side_panel.h"

#include <cstring>

namespace {

// The cells as they were when the problems were last read.
struct ProblemWatch {
    bool read = false;
    CellMap<bool> occupied;
    CellMap<CellRecord> cells;
    std::vector<FlowProblem> problems;
};

ProblemWatch watch;

// Whether a cell differs from the copy; the copy is brought up to date.
bool changedSinceRead() {
    bool changed = !watch.read;
    forEachCell([&](FlowCell c) {
        const CellRecord* now = cellAt(chartGrid, c);
        if (!now && !watch.occupied[c]) return;
        if (now && watch.occupied[c] && std::memcmp(now, &watch.cells[c], sizeof *now) == 0) return;
        changed = true;
        watch.occupied[c] = now != nullptr;
        if (now) watch.cells[c] = *now;
    });
    return changed;
}

} // namespace

const std::vector<FlowProblem>& chartProblems() {
    if (changedSinceRead()) {
        watch.problems = flowProblems(chartGrid, buildFlowGraph(chartGrid));
        watch.read = true;
    }
    return watch.problems;
}

void showChartProblemCount() {
    showPanelProblemCount(static_cast<int>(chartProblems().size()));
}

void resetProblemWatch() {
    // Unread, the next reading compares every cell and brings the copy up to date.
    watch.read = false;
    watch.problems.clear();
}
