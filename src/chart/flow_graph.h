#pragma once
// The chart as a graph of its flow. A node is a cell holding a symbol that is not a
// line piece; an edge is a run of line pieces joined port to port from a side of one
// node to a side of another, branching at joins (tees and junctions) into several
// edges. Two symbols stacked in one column whose facing ports meet are joined by an
// edge of no cells, downwards. The line tool, lines that follow their symbols, the
// layout, the exports and the figure all read the chart through this one graph.
//
// A line's direction is read in this order: the arrows on a run of pieces (carried
// along it and on through joins); then the rule that only a decision's lines branch
// (at a join on a line that does not come out of a decision every run but one flows in,
// and the one that continues towards the line's target flows out: a merge); then the
// convention that a line leaves a symbol at its bottom (a decision also at its sides)
// and enters at its top; then top to bottom, left to right. What none of them settles
// consistently is kept as a doubt.
//
// Two connectors (symbol 7) with the same text are a pair: one edge from the symbol
// whose line enters the first to the symbol the second's line leads to. `edges` holds
// the lines as drawn, `flow` the chart's flow with each pair's edge instead.
//
// buildFlowGraph reads any chart (the program's or a scratch chart) with the loaded
// symbol library and changes nothing; the graph it gives refers to cells, not records,
// and stays true only while the chart's symbols stay as they were.

#include "chart/flow_types.h"

#include <string>
#include <vector>

// The sides where symbol n's picture meets the cell border with a line character (the
// port places of chart/flow_types.h), read from the loaded library, so another library's symbols
// join too.
Ports nodePorts(int symbol);
// The sides a cell holding symbol n connects: a line piece's own, else a node's ports.
Ports cellPorts(int symbol);

// Whether an edge joins an annotation to the symbol it comments on.
bool isCommentEdge(const FlowGraph& graph, const FlowEdge& edge);

// The graph of the chart, read with the loaded symbol library. Fast enough to run after
// every command on a full chart.
FlowGraph buildFlowGraph(const ChartGrid& chart);

// One flow of the chart by the cells of its two symbols, as `flow` holds it.
struct FlowLink {
    FlowCell from, to;
    std::string label;
    friend bool operator==(const FlowLink&, const FlowLink&) = default;
};
// The graph's flow as links, in the graph's order.
std::vector<FlowLink> flowLinks(const FlowGraph& graph);

// The flow core's work since the program started, as plain counts: what an import or a
// command costs, for the benchmark and the tests to read.
struct FlowStatistics {
    long graphBuilds = 0; // buildFlowGraph
    long lineRoutes = 0;  // lines the router was asked for
};
extern FlowStatistics flowStatistics;
