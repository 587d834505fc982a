#include "chart/history.h"

#include "chart/grid.h"
#include "chart/saved_point.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

inline constexpr int kChartCells = kChartColumns * kChartRows;

struct HistoryCell {
    std::int16_t column;
    std::int16_t row;
    bool occupied;
    CellRecord record; // meaningful when occupied
};

struct HistoryStep {
    std::uint64_t firstCell; // counted since the history started; kept modulo the ring
    int cellCount;
};

inline constexpr int kMaxSteps = 1 << 15;
inline constexpr std::size_t kRingCells =
    (kHistoryBytes - sizeof(HistoryStep[kMaxSteps])) / sizeof(HistoryCell);
static_assert(sizeof(HistoryStep[kMaxSteps]) + sizeof(HistoryCell[kRingCells]) <= kHistoryBytes);
static_assert(kMaxSteps >= 1000 && kRingCells >= 1000 * 2,
              "a thousand steps of a few cells each fit");
static_assert(kRingCells >= kChartCells, "a step of every cell fits");

// Steps and cells are rings: the oldest make room for the newest.
HistoryStep steps[kMaxSteps];
HistoryCell ring[kRingCells];

struct HistoryState {
    std::uint64_t firstStep = 0; // the oldest step kept, counted since the history started
    int stepCount = 0;           // steps kept
    int doneCount = 0;           // of them the first ones, done; the rest can be redone
    std::uint64_t endCell = 0;   // where the next step's cells go
    bool trimmed = false;
    bool recording = false;
};
HistoryState state;

// The cells as they stood when the command being recorded began.
struct CellBefore {
    bool occupied;
    CellRecord record;
};
CellBefore before[kChartColumns][kChartRows];

HistoryStep& stepAt(int i) {
    return steps[(state.firstStep + static_cast<std::uint64_t>(i)) % kMaxSteps];
}

HistoryCell& cellAtSequence(std::uint64_t n) {
    return ring[n % kRingCells];
}

std::uint64_t cellsInUse() {
    if (state.stepCount == 0) return 0;
    return state.endCell - stepAt(0).firstCell;
}

bool changedSinceBegin(int column, int row) {
    const CellBefore& b = before[column][row];
    const CellRecord* now = cellAt(column, row);
    if (b.occupied != (now != nullptr)) return true;
    return now && std::memcmp(now, &b.record, sizeof(CellRecord)) != 0;
}

void dropRedoSteps() {
    state.stepCount = state.doneCount;
    if (state.doneCount > 0) {
        const HistoryStep& last = stepAt(state.doneCount - 1);
        state.endCell = last.firstCell + static_cast<std::uint64_t>(last.cellCount);
    }
}

void dropOldestStep() {
    ++state.firstStep;
    --state.stepCount;
    --state.doneCount;
    state.trimmed = true;
}

enum class Swap : std::uint8_t { Both, Empties, Fills };

// Exchanges the step's copies with the chart's cells. Records of cells that empty are
// handed to cells that fill, so only a step that fills more cells than it empties
// takes records from the pool, and it takes them all before anything changes.
bool swapStep(const HistoryStep& s) {
    Swap kind[kChartCells];
    int fills = 0, empties = 0;
    for (int k = 0; k < s.cellCount; ++k) {
        const HistoryCell& h = cellAtSequence(s.firstCell + static_cast<std::uint64_t>(k));
        const bool occupied = cellAt(h.column, h.row) != nullptr;
        kind[k] = occupied == h.occupied ? Swap::Both : occupied ? Swap::Empties : Swap::Fills;
        fills += kind[k] == Swap::Fills;
        empties += kind[k] == Swap::Empties;
    }
    CellRecord* spare[kChartCells];
    int spareCount = 0;
    for (int i = empties; i < fills; ++i) {
        spare[spareCount] = allocateCellRecord();
        if (!spare[spareCount]) {
            while (spareCount > 0)
                freeCellRecord(spare[--spareCount]);
            return false;
        }
        ++spareCount;
    }
    for (int k = 0; k < s.cellCount; ++k) {
        HistoryCell& h = cellAtSequence(s.firstCell + static_cast<std::uint64_t>(k));
        if (kind[k] != Swap::Empties) continue;
        CellRecord* record = takeCell(h.column, h.row);
        h.record = *record;
        h.occupied = true;
        spare[spareCount++] = record;
    }
    for (int k = 0; k < s.cellCount; ++k) {
        HistoryCell& h = cellAtSequence(s.firstCell + static_cast<std::uint64_t>(k));
        if (kind[k] == Swap::Both) {
            if (h.occupied) std::swap(*cellAt(h.column, h.row), h.record);
        } else if (kind[k] == Swap::Fills) {
            CellRecord* record = spare[--spareCount];
            *record = h.record;
            putCell(h.column, h.row, record);
            h.occupied = false;
        }
    }
    while (spareCount > 0)
        freeCellRecord(spare[--spareCount]);
    return true;
}

ChangedCell firstInReadingOrder(const HistoryStep& s) {
    ChangedCell first{kChartColumns, kChartRows};
    for (int k = 0; k < s.cellCount; ++k) {
        const HistoryCell& h = cellAtSequence(s.firstCell + static_cast<std::uint64_t>(k));
        if (h.row < first.row || (h.row == first.row && h.column < first.column))
            first = {h.column, h.row};
    }
    return first;
}

} // namespace

void startHistory() {
    state = HistoryState{};
    markSavedPoint();
}

void beginStep() {
    if (state.recording) return;
    state.recording = true;
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            const CellRecord* cell = cellAt(column, row);
            before[column][row].occupied = cell != nullptr;
            if (cell) before[column][row].record = *cell;
        }
    }
}

void endStep() {
    if (!state.recording) return;
    state.recording = false;
    int changed = 0;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            changed += changedSinceBegin(column, row);
    if (changed == 0) return;
    dropRedoSteps();
    while (state.stepCount > 0 && (state.stepCount == kMaxSteps ||
                                   cellsInUse() + static_cast<std::uint64_t>(changed) > kRingCells))
        dropOldestStep();
    const HistoryStep s{state.endCell, changed};
    std::uint64_t n = s.firstCell;
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            if (!changedSinceBegin(column, row)) continue;
            HistoryCell& h = cellAtSequence(n++);
            h.column = static_cast<std::int16_t>(column);
            h.row = static_cast<std::int16_t>(row);
            h.occupied = before[column][row].occupied;
            if (h.occupied) h.record = before[column][row].record;
        }
    }
    stepAt(state.stepCount) = s;
    ++state.stepCount;
    ++state.doneCount;
    state.endCell = n;
}

int undoableSteps() {
    return state.doneCount;
}

int redoableSteps() {
    return state.stepCount - state.doneCount;
}

bool historyTrimmed() {
    return state.trimmed;
}

bool undoStep(ChangedCell& first) {
    if (state.doneCount == 0) return false;
    const HistoryStep& s = stepAt(state.doneCount - 1);
    if (!swapStep(s)) return false;
    --state.doneCount;
    first = firstInReadingOrder(s);
    return true;
}

bool redoStep(ChangedCell& first) {
    if (state.doneCount == state.stepCount) return false;
    const HistoryStep& s = stepAt(state.doneCount);
    if (!swapStep(s)) return false;
    ++state.doneCount;
    first = firstInReadingOrder(s);
    return true;
}
