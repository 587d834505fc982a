#pragma once
// The chart as a figure for documents: an SVG picture of the occupied cells drawn from
// the chart's flow graph. The line art of each cell is drawn as strokes, arrow heads and
// shapes centred on the flow line through their ports; lines cross from cell to cell
// only where the graph joins them, a symbol's stubs only where a line leaves or enters
// it, and a dot marks each join. Typed text is set in a sans-serif face, centred on its
// shape; a line's label sits beside it near the symbol it leaves. Drawing characters
// from any library are strokes; characters that form words (and bytes a chart written
// elsewhere holds) are shown as text in place, as code page 437 glyphs.

#include <string>

enum class FigureTheme {
    Light, // dark strokes on white, for print
    Dark,  // the screen's colours
};

struct FigureOptions {
    std::string title; // the chart's name
    FigureTheme theme = FigureTheme::Light;
};

// The SVG document of the chart: it reads the cells against the loaded symbol library,
// follows the flow graph through them, draws each cell and writes the document. The
// chart and the library are left as they are.
std::string chartFigure(const FigureOptions& options);
