#pragma once
// The direction of every run of line pieces, as the flow graph reads it (the order of
// the rules is chart/flow_graph.h's).

#include "chart/flow_runs.h"

#include <vector>

// Settles the direction of every run: arrows, the rule that only a decision's lines
// branch, the leave-at-bottom convention, reading order; notes what it cannot settle
// consistently in `doubts`.
void orientRuns(FlowRuns& runs, const std::vector<FlowNode>& nodes, std::vector<FlowDoubt>& doubts);
