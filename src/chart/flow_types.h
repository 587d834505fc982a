#pragma once
// The flow graph's parts: nodes, edges as drawn and as the flow runs, connector pairs,
// lines that lead nowhere and the doubts of its reading (chart/flow_graph.h reads them),
// and the places where a symbol's picture meets its lines.

#include "chart/flow_cells.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"

#include <string>
#include <vector>

// The symbols the reading of the flow knows by their place in the library, whatever
// library is loaded.
inline constexpr int kDecisionSymbol = 2;
inline constexpr int kConnectorSymbol = 7;

struct FlowNode {
    FlowCell cell;
    int symbol = 0;
    Ports ports = 0;     // the sides where its picture meets the cell border with a line
    bool paired = false; // a connector of a pair: the flow passes through it unseen
};

struct FlowEdge {
    int from = -1, to = -1;           // indices into FlowGraph::nodes
    Ports fromSide = 0, toSide = 0;   // the side of each node the edge meets
    bool byArrows = false;            // its direction comes from arrows, not reading order
    std::vector<FlowCell> cells;      // its line-piece cells from `from` to `to`
    std::string label;                // the text typed on its pieces, in reading order
    std::vector<FlowCell> labelCells; // the pieces the label's text stands on
    int pair = -1;                    // in `flow`: the connector pair that carries it
};

// Two connectors with the same text: a line enters `in`, one leaves `out`.
struct ConnectorPair {
    int in = -1, out = -1; // indices into FlowGraph::nodes
    std::string text;
};

// A side of a line piece that leads nowhere: an empty cell, the chart's edge, a symbol
// without a port there, or a piece that does not meet it.
struct FlowDangling {
    FlowCell cell;
    Ports side = 0;
};

// What the reading of the direction could not settle consistently.
enum class FlowDoubtKind : unsigned char {
    ArrowsDisagree,        // a run's arrows point both ways
    EndsDisagree,          // a run without arrows leaves (or enters) symbols at both ends
    JoinOneWay,            // every run at a join flows in, or every one out
    BranchWithoutDecision, // a line splits at a join on no decision's line
    JoinUnsettled,         // a join's runs were settled only by reading order
    ConnectorUnpaired,     // a connector with a text no other connector pairs with
};

struct FlowDoubt {
    FlowDoubtKind kind;
    FlowCell cell; // the run's first cell, the join, or the connector
};

struct FlowGraph {
    std::vector<FlowNode> nodes; // in reading order: row by row, left to right
    std::vector<FlowEdge> edges; // the lines as drawn, by their nodes' indices
    std::vector<FlowEdge> flow;  // symbol to symbol, each pair's edge for its lines
    std::vector<ConnectorPair> pairs;
    std::vector<FlowDangling> dangling;
    std::vector<FlowCell> joins; // tees and junctions where lines of several edges meet
    std::vector<FlowDoubt> doubts;
    CellMap<int> nodeAt; // index into nodes, or -1

    // The sides of node n where an edge leaves or enters it.
    Ports usedSides(int n) const {
        Ports sides = 0;
        for (const FlowEdge& e : edges) {
            if (e.from == n) sides |= e.fromSide;
            if (e.to == n) sides |= e.toSide;
        }
        return sides;
    }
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
