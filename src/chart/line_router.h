#pragma once
// Flow lines routed through a chart and laid as pieces, straight on the grid and
// without the screen, so that the line tool, lines that follow a moved symbol and the
// importer lay lines the same way.

#include "chart/flow_graph.h"

#include <string_view>

enum class LineOutcome {
    Laid,         // the line's pieces are in the chart
    NothingToLay, // the ends are neighbours, or the line is already there
    NoWay,        // no route through empty cells: nothing changed
    NoMemory,     // no record for a cell: nothing changed
};

// Routes a line from `from` (a node, or a cell of a line) to `to` (a node, a cell of
// another line, or an empty cell) with the fewest corners, then the fewest cells, and
// lays it on the chart as the line tool's Enter does. A non-empty `label` is typed on
// its first piece after `from`. The screen is not touched.
LineOutcome layLine(ChartGrid& chart, FlowCell from, FlowCell to, std::string_view label = {});
