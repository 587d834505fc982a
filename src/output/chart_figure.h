#pragma once
// The chart as a figure for documents: an SVG picture of the occupied cells, the line
// art of each cell's picture drawn as strokes and arrow heads and its typed text set in
// a sans-serif face, centred on its field. Stubs of a symbol that lead to no line are
// left out. What cannot be drawn as strokes (a picture from another library, bytes a
// chart written elsewhere holds) is shown as text in place, as code page 437 glyphs.

#include <string>

enum class FigureTheme {
    Light, // dark strokes on white, for print
    Dark,  // the screen's colours
};

struct FigureOptions {
    std::string title; // the chart's name
    FigureTheme theme = FigureTheme::Light;
};

// Reads the cells against the loaded symbol library.
std::string chartFigure(const FigureOptions& options);
