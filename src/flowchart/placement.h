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
    int rowsNeeded = 0;      // the rows the nodes take, more than the grid's where some did not fit
    std::vector<int> layers; // each node's layer
    std::vector<bool> reversed;                       // per edge: turned back to break a loop
    FlowDirection direction = FlowDirection::TopDown; // as laid out
    std::vector<std::string> problems;                // what could not be done as asked
};

// The places of the nodes with `gap` rows (at least 1) between row bands, each band
// centred on the grid with free columns beside its nodes where the grid allows; a
// boundary crossed only by straight lines between nodes one above the other gets one
// row. With `stack`, a band whose nodes stand only under the nodes they follow, each
// by one unlabelled edge, stands right below the band above: the symbols meet port to
// port, which the flow graph reads as that edge (the symbol library must be loaded
// for their ports).
FlowchartPlacement placeFlowchart(const FlowDescription& description, int gap, bool stack = false);
