#pragma once
// Lines that follow their symbols: a symbol moved to another cell takes its flow lines
// along, each laid again by the router with its label or, where none can be laid,
// carried by a pair of connectors; a row or column inserted or deleted across lines
// keeps them joined. Each is worked out on a scratch chart and written into the chart
// only when the flow is kept whole: every link the chart had, with its label, and no
// link more. Otherwise nothing changes.

#include "chart/flow_keeping.h"

enum class FollowOutcome {
    NotMoved, // not a symbol, or the target is neither empty nor one of its lines
    Moved,    // with every line kept
    Refused,  // a line cannot be kept (or one would be made): nothing changed
    NoMemory, // record memory short: nothing changed
};

struct FollowResult {
    FollowOutcome outcome = FollowOutcome::NotMoved;
    FlowKept kept; // of a refused move: the link lost (as it was), or the one it would make
};

// Moves the symbol at `from` to `to`, an empty cell or a cell of one of its own lines,
// with every line joined to it. The screen is not touched.
FollowResult moveSymbolWithLines(FlowCell from, FlowCell to);

// Shift+arrow: the current symbol one cell towards `side` (kNorth, kSouth, kWest or
// kEast) with its lines; the cursor goes with it. Returns 1 when it moved.
int moveSymbolCommand(int side);

// Opens (inserts) or closes (deletes) the row (rows true) or column `line` with the
// lines across it kept joined: an inserted line gets the straight piece (or the arrow
// before a symbol) that joins each line again; a deleted one shortens the lines across
// it, an arrow or a label in it going to the piece beside it, and a line it cuts is laid
// again. The screen is not touched.
FollowResult shiftLineWithLines(bool rows, int line, bool opened);

// Says on the bottom line why a move did not happen: the line it cannot keep or would
// make, or record memory short.
void tellWhyNotMoved(const FollowResult& result);
