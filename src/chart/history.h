#pragma once
// The undo history: each step keeps, for every cell a command changed, a copy of the
// state the chart does not hold at the moment (before the change while the step is
// done, after it once undone). Undo and redo swap those copies with the chart's cells.
// A row or column inserted or deleted is kept as what it did instead: the shift, whose
// opposite undoes it, and the cells that fell off the chart.
// The copies are whole records kept in the history's own memory, never records of
// the chart's pool, so the history cannot take a record the chart needs.

#include <cstddef>

// How much the history keeps: the oldest steps go first when either runs out.
inline constexpr std::size_t kHistoryBytes = std::size_t{16} << 20;
// What that memory holds: the most steps, and the most cell copies of all steps together.
int historyStepLimit();
std::size_t historyCellLimit();

// A new, empty history for the chart as it now stands (start-up, Load, New file).
void startHistory();
// Around a command that may change cells: the cells are noted before it, and after it
// the cells that differ become one step. A command that changed nothing adds no step;
// one that did drops the steps that could be redone.
void beginStep();
void endStep();

// The command being recorded inserted (opened) or deleted (closed) the row or column
// `line`, and did nothing else so far. The step keeps the shift where that explains
// the change; otherwise the changed cells as for any command.
void noteShift(bool rows, int line, bool opened);

int undoableSteps();
int redoableSteps();
// Whether steps were dropped for room since the history started.
bool historyTrimmed();

struct ChangedCell {
    int column = 0;
    int row = 0;
};
// Undoes the last done step (redoes the last undone one) and gives its first changed
// cell in reading order. False when there is none, or when record memory is short (the
// chart is then as it was).
bool undoStep(ChangedCell& first);
bool redoStep(ChangedCell& first);
