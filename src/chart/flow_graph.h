#pragma once
// The chart as a graph of its flow. A node is a cell holding a symbol that is not a
// line piece; an edge is a run of line pieces joined port to port from a side of one
// node to a side of another, branching at joins (tees and junctions) into several
// edges. Two symbols stacked in one column whose facing ports meet are joined by an
// edge of no cells, downwards. The line tool, lines that follow their symbols, the
// layout, the exports and the figure all read the chart through this one graph.
//
// buildFlowGraph reads any chart (the program's or a scratch chart) with the loaded
// symbol library and changes nothing; the graph it gives refers to cells, not records,
// and stays true only while the chart's symbols stay as they were.

#include "chart/flow_cells.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"

#include <string>
#include <vector>

struct FlowNode {
    FlowCell cell;
    int symbol = 0;
    Ports ports = 0; // the sides where its picture meets the cell border with a line
};

struct FlowEdge {
    int from = -1, to = -1;         // indices into FlowGraph::nodes
    Ports fromSide = 0, toSide = 0; // the side of each node the edge meets
    bool byArrows = false;          // its direction comes from arrows, not reading order
    std::vector<FlowCell> cells;    // its line-piece cells from `from` to `to`
    std::string label;              // the text typed on its pieces, in reading order
};

// A side of a line piece that leads nowhere: an empty cell, the chart's edge, a symbol
// without a port there, or a piece that does not meet it.
struct FlowDangling {
    FlowCell cell;
    Ports side = 0;
};

struct FlowGraph {
    std::vector<FlowNode> nodes; // in reading order: row by row, left to right
    std::vector<FlowEdge> edges; // by their nodes' indices, from then to
    std::vector<FlowDangling> dangling;
    std::vector<FlowCell> joins; // tees and junctions where lines of several edges meet
    CellMap<int> nodeAt;         // index into nodes, or -1

    // The sides of node n where an edge leaves or enters it.
    Ports usedSides(int n) const;
};

// Where a symbol's picture meets the cell border with a flow line, one place a side: N
// at column 11 of line 1, S at column 11 of line 6, W at column 1 and E at column 22 of
// line 3, with the characters of a line that may meet it there. The graph, the exported
// text and the figure all read a symbol's ports from this table.
struct PortPlace {
    Ports side;
    int x, y;          // in the cell window, from 0
    int dx, dy;        // the way out, towards the neighbour
    const char* lines; // the characters of a line there
};
inline constexpr PortPlace kPortPlaces[] = {
    {kNorth, 10, 0, 0, -1, "|+^Vv"},
    {kSouth, 10, 5, 0, 1, "|+^Vv"},
    {kWest, 0, 2, -1, 0, "-|+<>()=~"},
    {kEast, 21, 2, 1, 0, "-|+<>()=~"},
};

// The sides where symbol n's picture meets the cell border with a line character (the
// port places above), read from the loaded library, so another library's symbols join
// too.
Ports nodePorts(int symbol);
// The sides a cell holding symbol n connects: a line piece's own, else a node's ports.
Ports cellPorts(int symbol);

// Whether an edge joins an annotation to the symbol it comments on.
bool isCommentEdge(const FlowGraph& graph, const FlowEdge& edge);

// The graph of the chart, read with the loaded symbol library. Fast enough to run after
// every command on a full chart.
FlowGraph buildFlowGraph(const ChartGrid& chart);

// The label of an edge through these cells as the graph reads it: the words typed on
// its pieces, each piece's blanks run together, in reading order.
std::string edgeLabel(const ChartGrid& chart, const std::vector<FlowCell>& cells);

// The flow core's work since the program started, as plain counts: what an import or a
// command costs, for the benchmark and the tests to read.
struct FlowStatistics {
    long graphBuilds = 0; // buildFlowGraph
    long lineRoutes = 0;  // lines the router was asked for
};
extern FlowStatistics flowStatistics;
