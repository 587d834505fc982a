#pragma once
// The runs of line pieces the graph reader finds, as its steps (reading the cells,
// orienting the runs, labelling the edges, pairing connectors) pass them on. A run is
// a line of two-sided pieces from a node or join to the node or join it reaches, or to
// where it leads nowhere.

#include "chart/flow_types.h"

#include <utility>
#include <vector>

// An end of a run of pieces: a node, a join (a tee or junction), or nowhere.
struct RunEnd {
    enum Type : unsigned char { Nowhere, Node, Join } type = Nowhere;
    int index = -1;  // node or join index
    Ports side = 0;  // the side of the node or join the run meets
    FlowCell cell{}; // the node or join cell, or the last piece of a run ending nowhere
};

// How a run's direction was settled, in the order the reading tries.
enum class Settled : unsigned char { No, Arrows, Joins, Merge, Convention, Reading };

// A run of two-sided pieces between two ends, as walked from `a` to `b`.
struct FlowRun {
    RunEnd a, b;
    std::vector<FlowCell> cells;
    int direction = 0; // +1 from a to b, -1 from b to a, 0 not known yet
    bool byArrows = false;
    Settled settled = Settled::No;
    int forward = 0, backward = 0; // its arrows pointing from a to b, and back
};

// The runs of a chart and the joins they meet.
struct FlowRuns {
    std::vector<FlowRun> runs;
    std::vector<FlowCell> joins;
    // The runs that meet each join, with the end that meets it (0: a, 1: b).
    std::vector<std::vector<std::pair<int, int>>> atJoin;
};

// Whether the run flows out of its end `end` (0: a, 1: b).
inline bool leavesEnd(const FlowRun& run, int end) {
    return run.direction == (end == 0 ? 1 : -1);
}

// Earlier in reading order: higher up, then further left.
inline bool readsBefore(FlowCell a, FlowCell b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

// How an edge passes the joins on its way: the join, and the sides it comes in by and
// leaves by.
struct JoinPassage {
    int join;
    Ports in, out;
};
// The runs an edge is made of, in order, each with the end it was entered by, and the
// joins between them.
struct EdgeTrace {
    std::vector<std::pair<int, int>> runs;
    std::vector<JoinPassage> joins;
};
