#include "chart/history.h"

#include "chart/chart_copy.h"
#include "chart/grid.h"
#include "chart/saved_point.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// Every member has its initializer, so that the rings below are zero from the start
// instead of written at start-up: a page of them is in memory only once it is used.
struct HistoryCell {
    std::int16_t column = 0;
    std::int16_t row = 0;
    bool occupied = false;
    CellRecord record{}; // meaningful when occupied
};

enum class Shift : std::uint8_t { None, Opened, Closed };

struct HistoryStep {
    std::uint64_t firstCell = 0; // counted since the history started; kept modulo the ring
    int cellCount = 0;
    // A shift step: its cells are those the closed line held.
    Shift shift = Shift::None;
    bool rows = false;
    std::int16_t line = 0;
    ChangedCell first; // of a shift step
};

inline constexpr int kMaxSteps = 1 << 15;
inline constexpr std::size_t kRingCells =
    (kHistoryBytes - sizeof(HistoryStep[kMaxSteps])) / sizeof(HistoryCell);
static_assert(sizeof(HistoryStep[kMaxSteps]) + sizeof(HistoryCell[kRingCells]) <= kHistoryBytes);
static_assert(kMaxSteps >= 1000 && kRingCells >= 1000 * 2,
              "a thousand steps of a few cells each fit");
static_assert(kRingCells >= kChartCells, "a step of every cell fits");

// Steps and cells are rings: the oldest make room for the newest.
constinit HistoryStep steps[kMaxSteps];
constinit HistoryCell ring[kRingCells];

struct HistoryState {
    std::uint64_t firstStep = 0; // the oldest step kept, counted since the history started
    int stepCount = 0;           // steps kept
    int doneCount = 0;           // of them the first ones, done; the rest can be redone
    std::uint64_t endCell = 0;   // where the next step's cells go
    bool trimmed = false;
    bool recording = false;
    Shift shift = Shift::None; // noted by the command being recorded
    bool shiftRows = true;
    int shiftLine = 0;
    int shifts = 0; // noted in the command being recorded
};
HistoryState state;

// The cells as they stood when the command being recorded began.
ChartCopy before;

// The cell at place i along a row (rows true) or column `line`.
FlowCell along(bool rows, int line, int i) {
    return rows ? FlowCell{i, line} : FlowCell{line, i};
}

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
    const CellCopy& b = before[{column, row}];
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

int lastLine(bool rows) {
    return (rows ? kChartRows : kChartColumns) - 1;
}

// The cell (column, row) of before[] that lands on (column, row) by the noted shift, or
// false when it lands empty.
bool shiftSource(int& column, int& row) {
    int& l = state.shiftRows ? row : column;
    const int last = lastLine(state.shiftRows);
    if (state.shift == Shift::Closed) {
        if (l < state.shiftLine) return true;
        if (l == last) return false;
        ++l;
        return true;
    }
    if (l < state.shiftLine) return true;
    if (l == state.shiftLine) return false;
    --l;
    return true;
}

// Whether the chart is before[] shifted as noted, nothing else changed, and nothing
// but the closed line fell off.
bool shiftExplainsChange() {
    if (state.shift == Shift::Opened) {
        const int last = lastLine(state.shiftRows);
        const int across = state.shiftRows ? kChartColumns : kChartRows;
        for (int i = 0; i < across; ++i)
            if (before[along(state.shiftRows, last, i)].occupied) return false;
    }
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            const CellRecord* now = cellAt(column, row);
            int c = column, r = row;
            if (!shiftSource(c, r)) {
                if (now) return false;
                continue;
            }
            const CellCopy& b = before[{c, r}];
            if (b.occupied != (now != nullptr)) return false;
            if (now && std::memcmp(now, &b.record, sizeof(CellRecord)) != 0) return false;
        }
    }
    return true;
}

// Undoes (redoes) a shift step: the opposite shift (the same one again). The closed
// line's cells come back as a deletion is undone, taking their records first.
bool swapShift(const HistoryStep& s, bool undo) {
    const bool open = (s.shift == Shift::Closed) == undo;
    if (!open) {
        closeLine(s.rows, s.line);
        return true;
    }
    CellRecord* spare[kChartRows];
    const int refill = s.shift == Shift::Closed ? s.cellCount : 0;
    for (int k = 0; k < refill; ++k) {
        spare[k] = allocateCellRecord();
        if (!spare[k]) {
            while (k > 0)
                freeCellRecord(spare[--k]);
            return false;
        }
    }
    openLine(s.rows, s.line);
    for (int k = 0; k < refill; ++k) {
        const HistoryCell& h = cellAtSequence(s.firstCell + static_cast<std::uint64_t>(k));
        *spare[k] = h.record;
        putCell(h.column, h.row, spare[k]);
    }
    return true;
}

ChangedCell firstInReadingOrder(const HistoryStep& s) {
    if (s.shift != Shift::None) return s.first;
    ChangedCell first{kChartColumns, kChartRows};
    for (int k = 0; k < s.cellCount; ++k) {
        const HistoryCell& h = cellAtSequence(s.firstCell + static_cast<std::uint64_t>(k));
        if (h.row < first.row || (h.row == first.row && h.column < first.column))
            first = {h.column, h.row};
    }
    return first;
}

} // namespace

int historyStepLimit() {
    return kMaxSteps;
}

std::size_t historyCellLimit() {
    return kRingCells;
}

void startHistory() {
    state = HistoryState{};
    markSavedPoint();
}

void beginStep() {
    if (state.recording) return;
    state.recording = true;
    state.shift = Shift::None;
    state.shifts = 0;
    copyCells(chartGrid, before);
}

void endStep() {
    if (!state.recording) return;
    state.recording = false;
    int changed = 0;
    ChangedCell first{kChartColumns, kChartRows};
    for (int row = 0; row < kChartRows; ++row) {
        for (int column = 0; column < kChartColumns; ++column) {
            if (!changedSinceBegin(column, row)) continue;
            if (changed++ == 0) first = {column, row};
        }
    }
    const Shift shift = state.shift;
    const bool asShift = changed > 0 && shift != Shift::None && shiftExplainsChange();
    state.shift = Shift::None;
    if (changed == 0) return;
    int kept = 0;
    if (asShift && shift == Shift::Closed) {
        const int across = state.shiftRows ? kChartColumns : kChartRows;
        for (int i = 0; i < across; ++i)
            kept += before[along(state.shiftRows, state.shiftLine, i)].occupied;
    } else if (!asShift) {
        kept = changed;
    }
    dropRedoSteps();
    while (state.stepCount > 0 && (state.stepCount == kMaxSteps ||
                                   cellsInUse() + static_cast<std::uint64_t>(kept) > kRingCells))
        dropOldestStep();
    HistoryStep s{state.endCell, kept, Shift::None, true, 0, first};
    if (asShift) {
        s.shift = shift;
        s.rows = state.shiftRows;
        s.line = static_cast<std::int16_t>(state.shiftLine);
    }
    std::uint64_t n = s.firstCell;
    for (int column = 0; column < kChartColumns; ++column) {
        for (int row = 0; row < kChartRows; ++row) {
            const bool keep =
                asShift ? (s.rows ? row : column) == s.line && before[{column, row}].occupied
                        : changedSinceBegin(column, row);
            if (!keep) continue;
            HistoryCell& h = cellAtSequence(n++);
            h.column = static_cast<std::int16_t>(column);
            h.row = static_cast<std::int16_t>(row);
            h.occupied = before[{column, row}].occupied;
            if (h.occupied) h.record = before[{column, row}].record;
        }
    }
    stepAt(state.stepCount) = s;
    ++state.stepCount;
    ++state.doneCount;
    state.endCell = n;
}

void noteShift(bool rows, int line, bool opened) {
    if (!state.recording) return;
    // A second shift in one command is not one shift of before[]: kept cell by cell.
    state.shift = ++state.shifts == 1 ? (opened ? Shift::Opened : Shift::Closed) : Shift::None;
    state.shiftRows = rows;
    state.shiftLine = line;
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
    if (!(s.shift != Shift::None ? swapShift(s, true) : swapStep(s))) return false;
    --state.doneCount;
    first = firstInReadingOrder(s);
    return true;
}

bool redoStep(ChangedCell& first) {
    if (state.doneCount == state.stepCount) return false;
    const HistoryStep& s = stepAt(state.doneCount);
    if (!(s.shift != Shift::None ? swapShift(s, false) : swapStep(s))) return false;
    ++state.doneCount;
    first = firstInReadingOrder(s);
    return true;
}
