#pragma once
// Where the nodes of a described flowchart go on the grid, the placement of a layered
// layout: each node in the row band (or, left to right, the column) of its longest path
// from the sources (longest-path layers), loops turned back for that count only (cycle
// breaking), and the nodes of a layer ordered by the mean place of their neighbours in
// sweeps down and up (barycentre sweeps), to cut crossings.

#include "chart/flow_cells.h"
#include "flowchart/reader.h"

#include <string>
#include <vector>

// Where each node goes, before any line is laid.
struct FlowchartPlacement {
    std::vector<FlowCell> cells; // one per node; column -1 where it did not fit
    std::vector<int> layers;     // each node's layer
    std::vector<bool> reversed;  // per edge: turned back to break a loop
    FlowDirection direction = FlowDirection::TopDown; // as laid out
    std::vector<std::string> problems;                // what could not be done as asked
};

// Where nodes without a neighbour above go first, top down: column A, or B to keep A
// for lines up the side.
enum class HomeColumn { ForLoops, A, B };

// The places of the nodes with `gap` rows (at least 1) between row bands; a boundary
// crossed only by straight lines between stacked nodes gets one row. By default column
// A is kept free where an edge closes a loop.
FlowchartPlacement placeFlowchart(const FlowDescription& description, int gap,
                                  HomeColumn home = HomeColumn::ForLoops);
