#pragma once
// Flow lines routed through a chart and laid as pieces, straight on the grid and without
// the screen, so that the line tool, lines that follow a moved symbol and the importer
// lay lines the same way.
//
// A line runs from `from` (a node, or a cell of a line) to `to` (a node, a cell of
// another line, or an empty cell) through empty cells only. Laying it fills those cells
// with pieces and changes at most the two line cells it starts and ends on; nothing else
// of the chart changes, and a line that cannot be laid whole changes nothing.

#include "chart/flow_graph.h"
#include "chart/grid.h"

#include <string>
#include <string_view>
#include <vector>

enum class LineOutcome {
    Laid,         // the line's pieces are in the chart (or planned)
    NothingToLay, // the ends are neighbours already joined, or the line is already there
    NoWay,        // no route through empty cells: nothing changed
    NoMemory,     // no record for a cell: nothing changed
};

// Routes a line from `from` to `to` and lays it on the chart as the line tool's Enter
// does: into a symbol or an empty cell it ends straight, its arrow in the cell before
// the target; of such routes it takes the fewest corners, then the fewest cells; a line between two
// symbols that the chart already joins from `from` to `to` is not laid again. A non-empty `label`
// is typed on its first piece after `from`. The screen is not touched.
LineOutcome layLine(ChartGrid& chart, FlowCell from, FlowCell to, std::string_view label = {});

// A cell a planned line fills or changes, with the symbol and the text it gets.
struct PlannedCell {
    FlowCell cell;
    int symbol = 0;
    bool fresh = false;  // an empty cell that gets a record
    std::string label;   // typed into its field
    CellRecord before{}; // what a cell that is not fresh held
};

// A line routed but not laid yet: its cells from its start to its target.
struct LinePlan {
    std::vector<PlannedCell> cells;
};

// How a line may end in a symbol or an empty cell: straight, its arrow in the cell
// before the target, or, where every route that ends so has more corners, turning into
// it with its arrow in its last straight cell. The layout of a description still lays
// its lines the second way, which leaves none of its edges out.
enum class LineEnding { Straight, FewerCornersFirst };

// Routes a line as layLine does and plans its cells; the chart is not changed. Whether
// a line between two symbols is already there is read from `graph`, the chart's graph
// as it stands; a caller that knows the line is new gives none, and no graph is read.
// Laid when the line can be laid, else NothingToLay or NoWay.
LineOutcome planLine(const ChartGrid& chart, FlowCell from, FlowCell to, std::string_view label,
                     LinePlan& plan, const FlowGraph* graph = nullptr,
                     LineEnding ending = LineEnding::Straight);
// Lays a line planned on the chart as it still stands: every record is had before any
// cell changes, so it is laid whole (Laid) or not at all (NoMemory).
LineOutcome commitLine(ChartGrid& chart, const LinePlan& plan);
// Takes a line just committed off the chart again: its fresh cells are emptied and the
// cells it changed hold what they held before, byte for byte.
void takeBackLine(ChartGrid& chart, const LinePlan& plan);
