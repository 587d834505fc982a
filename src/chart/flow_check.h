#pragma once
// The chart checked as a reader of its flow would check it: what the flow graph could
// not settle and what its flow leaves broken, each at a cell. The editor's problem list,
// its count on the side panel and `quillow --check` all give these.
//
// A start terminator is a terminator (symbol 3) with no way in, an end one with no way
// out. The flow is read from the start terminators, or from every symbol with no way in
// where the chart has no start terminator. One start is meant for each flow: a start
// whose flow meets the flow of a start before it in reading order is a problem, while
// starts whose flows stay apart are charts of their own on one sheet (a main flow and a
// procedure drawn beside it), each checked on its own.

#include "chart/flow_graph.h"

#include <string>
#include <vector>

inline constexpr int kTerminatorSymbol = 3;

struct FlowProblem {
    FlowCell cell;
    std::string what; // a few words, lower case: "a line that leads nowhere"
};

// The chart's problems in reading order (row by row, left to right; at one cell in the
// order of the rules), none twice. `graph` is the chart's own.
std::vector<FlowProblem> flowProblems(const ChartGrid& chart, const FlowGraph& graph);
