#pragma once
// Line art as strokes: the drawing characters of a grid of text cells turned into lines,
// curves and arrow heads, each character joined to those that reach its borders. - _
// and = are horizontal lines, a run of ~ a wave, | vertical, / and \ diagonals, + the
// joint of the lines that meet it, . ' and ` the corners or bends of the lines they
// join, ( and ) arcs, and < > ^ V v arrow heads at a line's end or corners where two
// slanting lines meet. Staircases of characters are smoothed into the slopes they draw.
// A run of ~ (with any + on it) is one smooth wave from the corner before it to the one
// after it: below its line, then above, in turn at each +.
// drawArt only reads the grid. The strokes are a graph of points in half cells; each
// chain of it is simplified in the manner of Ramer-Douglas-Peucker, its smooth bends
// rounded with quadratic Bezier curves, and waves are drawn as cubic ones.

#include "output/svg_path.h"

#include <string>
#include <vector>

// The drawing of a whole chart, one character cell per entry, 0 where nothing is drawn.
struct ArtGrid {
    int columns = 0, lines = 0;
    std::vector<unsigned char> chars;

    ArtGrid(int c, int l) : columns(c), lines(l), chars(static_cast<std::size_t>(c * l), 0) {}
    unsigned char at(int x, int y) const {
        return x < 0 || y < 0 || x >= columns || y >= lines
                   ? 0
                   : chars[static_cast<std::size_t>(y * columns + x)];
    }
    void put(int x, int y, unsigned char c) {
        chars[static_cast<std::size_t>(y * columns + x)] = c;
    }
};

struct ArtDrawing {
    SvgPath path;                              // the strokes, in pixels
    std::vector<std::vector<ArtPoint>> heads;  // filled arrow heads, in pixels
    std::vector<std::pair<int, int>> leftOver; // characters that make no stroke
    // How far the strokes reach across, in cells of the grid, before any stretching;
    // left > right when there are none.
    double left = 1e9, right = -1e9;
};

// A stretch across about an upright axis that stays where it is: each side of it is
// scaled on its own, so that a shape can be made symmetric about a line through it.
struct ArtStretch {
    double axis = 0, left = 1, right = 1; // the axis in cells of the grid
    double apply(double x) const { return axis + (x - axis) * (x < axis ? left : right); }
};

// Pixels of one character cell, and where the grid's corner lands.
struct ArtScale {
    double cellWidth = 10, lineHeight = 20, originX = 0, originY = 0;
    ArtStretch stretch;
};

// Draws the characters of the rectangle from (x, y), `width` by `height` cells, joining
// them to their neighbours anywhere in the grid.
ArtDrawing drawArt(const ArtGrid& grid, int x, int y, int width, int height, const ArtScale& scale);
