#pragma once
// The ports of a symbol and their stubs, the short lines from its outline to the ports
// where flow lines meet it: a stub is drawn only where a line crosses its side, in the
// figure and in the exported text. Also which characters pictures draw with.

#include "chart/cell_composition.h"
#include "chart/flow_cells.h"
#include "chart/flow_graph.h"
#include "chart/line_pieces.h"

#include <cstring>

// A port place of the model (kPortPlaces) with the stub that leads to it.
struct FlowPort : PortPlace {
    const char* run; // the characters of the stub that leads to it
};
inline constexpr FlowPort kFlowPorts[] = {
    {kPortPlaces[0], "|"},
    {kPortPlaces[1], "|"},
    {kPortPlaces[2], "-=~"},
    {kPortPlaces[3], "-=~"},
};

// Whether a character is one pictures draw with: the characters of an outline, a stub
// or a line; any other is text.
inline bool isDrawingChar(unsigned char c) {
    return c != 0 && std::strchr("-_=~|/\\+.'`()<>^Vv", c) != nullptr;
}

// The sides of each cell where a flow line crosses its border: a node's sides where an
// edge leaves or enters it or a line drawn up to it meets it, a piece's sides that lead
// somewhere. graph is the flow graph of the chart as it stands; every cell of open is
// written, 0 for an empty one.
void openSides(const FlowGraph& graph, CellMap<Ports>& open);

// The window cells of the stub from `port` into the symbol: the run of straight line
// from the port (dashes with single blanks between them included) up to the outline,
// which is the first other drawing character (`art`). A line that meets no outline is
// no stub, and marks nothing; cells already marked stay marked.
void stubCells(const unsigned char (&glyph)[kCellWindowSize], const bool (&art)[kCellWindowSize],
               const FlowPort& port, bool (&stub)[kCellWindowSize]);
