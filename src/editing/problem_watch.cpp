#include "editing/problem_watch.h"

#include "ui/side_panel.h"

#include <cstdint>
#include <cstring>

namespace {

// The cells as they were when the problems were last read, each as a hash of its record
// (0 for an empty cell): a few kilobytes beside the chart, compared in microseconds.
struct ProblemWatch {
    bool read = false;
    CellMap<std::uint64_t> cells;
    std::vector<FlowProblem> problems;
};

ProblemWatch watch;
static_assert(sizeof(CellRecord) % sizeof(std::uint64_t) == 0, "a record is whole words");

// Of the record's words: FNV-1a over 8 bytes at a time, never 0.
std::uint64_t recordHash(const CellRecord& record) {
    std::uint64_t words[sizeof(CellRecord) / sizeof(std::uint64_t)];
    std::memcpy(words, &record, sizeof words);
    std::uint64_t hash = 14695981039346656037ull;
    for (std::uint64_t w : words)
        hash = (hash ^ w) * 1099511628211ull;
    return hash | 1;
}

// Whether a cell differs from what was read last; the hashes are brought up to date.
bool changedSinceRead() {
    bool changed = !watch.read;
    forEachCell([&](FlowCell c) {
        const CellRecord* now = cellAt(chartGrid, c);
        const std::uint64_t hash = now ? recordHash(*now) : 0;
        if (hash == watch.cells[c]) return;
        changed = true;
        watch.cells[c] = hash;
    });
    return changed;
}

} // namespace

const std::vector<FlowProblem>& chartProblems() {
    if (changedSinceRead()) {
        // The old list goes first: a full chart's is not held twice.
        std::vector<FlowProblem>().swap(watch.problems);
        watch.problems = flowProblems(chartGrid, buildFlowGraph(chartGrid));
        watch.read = true;
    }
    return watch.problems;
}

void showChartProblemCount() {
    showPanelProblemCount(static_cast<int>(chartProblems().size()));
}

void resetProblemWatch() {
    // Unread, the next reading compares every cell and brings the hashes up to date.
    watch.read = false;
    watch.problems.clear();
}
