#pragma once
// A described flowchart laid out on the chart: its nodes placed in layers, their texts
// re-flowed into the symbols' fields, every edge laid as line pieces by the line
// router.

#include "chart/flow_cells.h"
#include "chart/grid.h"
#include "flowchart/reader.h"

#include <string>
#include <vector>

struct FlowchartLayout {
    std::vector<FlowCell> cells;       // each node's cell; column -1 where it was left out
    std::vector<std::string> problems; // each node left out, text cut, edge not laid
    // Where the nodes need more rows than the grid has, how many (nothing is laid then).
    int rowsNeeded = 0;
    int textsCut = 0; // node texts cut to fit their symbols
};

// Lays the description out on the chart, which is emptied first, with the texts
// re-flowed into the symbols' fields and the edges laid; what could not be done is
// named and the rest of the layout stays. The work is done on scratch charts of their
// own records: the chart takes from its own record memory only the records of the
// layout it ends with, and none when that memory runs short (every node left out).
FlowchartLayout layOutFlowchart(ChartGrid& chart, const FlowDescription& description);
