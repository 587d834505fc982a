#pragma once
// The shapes of the library's symbols as the figure draws them, by symbol number as the
// Mermaid and Graphviz exports take them: a connector is a circle, a disk a cylinder,
// stored data has one concave side, a loop limit clips two corners. Each is drawn in
// pixels of its cell (220 x 120: the flow line through the upright ports runs at x 105,
// the one through the side ports at y 50) and is symmetric about x 105, so it stands
// centred on its flow line. A cell whose picture a library explains is drawn from this
// table; any other picture is traced from its characters (output/line_art.h).

#include "output/svg_path.h"

struct FigureShape {
    int symbol;
    const char* name;    // the class of the symbol's group in the figure
    const char* outline; // path data in the cell's pixels (M L H V A C Z); empty for none
    double textX, textY; // where its lines of text are centred
};

// The row of symbol n, or nullptr for a symbol the table lacks (the line pieces, and a
// number outside the library).
const FigureShape* figureShapeOf(int symbol);

// The class of a symbol's group: its shape's name, or "symbol" for one the table lacks.
const char* figureClassOf(int symbol);

// Draws an outline of the table into `path`, its cell's top-left corner at `origin`.
void drawShapeOutline(const char* outline, ArtPoint origin, SvgPath& path);
