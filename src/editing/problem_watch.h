#pragma once
// The chart's flow problems as the editor shows them: read again only after a command
// changed the chart's cells, so that a key that changes nothing (a cursor step, a held
// key) costs a hash of each cell compared with the last, not a reading of the flow.

#include "chart/flow_check.h"

#include <vector>

// The problems of the chart as it now stands.
const std::vector<FlowProblem>& chartProblems();
// After each command: how many there are, on the side panel.
void showChartProblemCount();
// Forgets what was read (a new program run).
void resetProblemWatch();
