#pragma once
// What a change that moves cells must keep of the flow: every link the chart read
// before, with its label, its symbols where the change put them, and no link more. The
// moves (Shift+arrow, and Alt+M, Alt+I and Alt+D with lines that follow) do their work
// on a scratch chart, check it with these, and only then write it into the chart.

#include "chart/flow_graph.h"

#include <string>
#include <vector>

// Where a change puts the cells: one cell to another, or every cell from a row or
// column on one further (a line opened) or one back (a line closed, its cells gone).
struct CellShift {
    enum Kind : unsigned char { Cell, OpenLine, CloseLine } kind = Cell;
    FlowCell from{}, to{}; // of a Cell shift
    bool rows = true;      // of a line: a row, else a column
    int line = 0;

    // Where cell c lands; false for a cell of the closed line, which goes.
    bool place(FlowCell& c) const;
};

// The chart's flow before a change: its graph, and the lines between two symbols that
// end as they should, with the arrow pointing into the target or stacked without a line.
struct FlowBefore {
    FlowGraph graph;
    std::vector<FlowLink> sound; // by their symbols' cells, without labels
};
FlowBefore flowBefore(const ChartGrid& chart);

// The links of `before` with their symbols where the shift puts them; a link of a
// symbol that goes is left out. `was`, where given, gets each of them as it was.
std::vector<FlowLink> linksAfter(const FlowGraph& before, const CellShift& shift,
                                 std::vector<FlowLink>* was = nullptr);

// How a chart's flow compares with the links it must hold.
struct FlowKept {
    bool kept = true;
    bool lost = false; // a link is missing; otherwise one is too many
    FlowLink link;     // the first link missing, else the first one too many
    int index = -1;    // of a link missing: its place among those expected
};
FlowKept compareFlow(const std::vector<FlowLink>& expected, const std::vector<FlowLink>& now);

// A link as a message names it: "A3 to C3".
std::string linkName(const FlowLink& link);

// Mends the chart after a shift: a line between two symbols that ended with its arrow
// before and does not now is laid again; and for each expected link the chart lacks, the
// pieces of the line `before` read for it that no line the chart keeps passes are taken
// off (a join losing the side they met), and the line is laid again by the router with
// its label, or carried by a pair of connectors. What cannot be laid either way stays
// lacking; compareFlow tells.
void layLostLinks(ChartGrid& chart, const FlowBefore& before, const CellShift& shift,
                  const std::vector<FlowLink>& expected);

// The sound lines of `before`, where the shift put them, that the chart reads without
// their arrow now: an arrow that stood in a deleted line with no straight piece behind
// it, or a symbol moved to the loose end of a line without one.
std::vector<FlowLink> linesThatLostTheirArrow(const ChartGrid& chart, const FlowBefore& before,
                                              const CellShift& shift);

// Before a row or column is closed: takes off the pieces of the lines of its symbols,
// which go, and of the lines it cuts (where a piece of them in it does not run straight
// across it), that no line kept whole passes, so that no loose end of them meets a
// symbol once the cells move; layLostLinks lays the cut ones again.
void takeOffLinesOfClosedLine(ChartGrid& chart, const FlowGraph& before, const CellShift& shift);

// Takes the pieces at `cells` off the chart; a tee or junction beside them that met one
// loses that side and keeps its text.
void takeOffPieces(ChartGrid& chart, const std::vector<FlowCell>& cells);
