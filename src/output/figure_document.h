#pragma once
// The figure's SVG document: a group for each symbol and each edge, named by its cells
// and classed by its shape, so that a vector editor can pick one and a style sheet
// restyle them; the strokes' and texts' look is set once, on the group around them all.

#include "output/svg_path.h"

#include <string>
#include <vector>

struct FigureGroup {
    std::string id;  // the symbol's cell ("B5"), or an edge's ends ("B5-C8")
    std::string cls; // its shape, "edge" or "line"
    SvgPath strokes = {};
    SvgPath dashed = {};    // a comment's dashed stub
    std::string marks = {}; // elements: arrow heads and dots
    std::string texts = {}; // elements
};

struct FigurePage {
    int width = 0, height = 0; // pixels
    std::string title;
    bool dark = false; // the screen's colours, not dark strokes on white
};

// The document of the groups, in the page's colours, drawn in their order.
std::string figureDocument(const std::vector<FigureGroup>& groups, const FigurePage& page);
