#pragma once
// Lines that follow their symbols: a symbol moved to another cell takes its flow lines
// along, each laid again by the router with its label; a row or column inserted or
// deleted across lines keeps them joined.

#include "chart/flow_graph.h"

enum class FollowOutcome {
    NotMoved,  // not a symbol, or the target is neither empty nor one of its lines
    Moved,     // the symbol and all its lines
    LinesKept, // the symbol moved; a line that could not be laid again stayed as it was
};

// Moves the symbol at `from` to `to`, an empty cell or a cell of one of its own lines,
// and lays every line joined to it again. The screen is not touched.
FollowOutcome moveSymbolWithLines(FlowCell from, FlowCell to);

// Shift+arrow: the current symbol one cell towards `side` (kNorth, kSouth, kWest or
// kEast) with its lines; the cursor goes with it. Returns 1 when it moved.
int moveSymbolCommand(int side);

// After a row (or column) was inserted at `line`: each line that ran across it gets the
// straight piece that joins it again.
void joinAcrossInsertedLine(bool rows, int line);
// Before the row (or column) at `line` is deleted: an arrow in it that leads along a
// line across it goes to the straight piece before it, so the shortened line keeps
// its direction.
void keepArrowsOfDeletedLine(bool rows, int line);
