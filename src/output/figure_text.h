#pragma once
// The texts of the figure as SVG elements: a symbol's typed text in lines centred on its
// shape, each line set smaller where it would run over the shape's outline; a line's
// label beside it; and characters of a picture from elsewhere in place, one element for
// each line of a cell, in a monospace face stretched to their cells.

#include "chart/cell_reading.h"
#include "chart/line_pieces.h"
#include "output/svg_path.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr int kTextSize = 14;      // the typed text
inline constexpr int kPlaceTextSize = 16; // text in place, one monospace character per cell
inline constexpr double kPixelsPerColumn = 10;
inline constexpr double kPixelsPerLine = 20;

// Text for the picture: the code page 437 glyph of each byte, XML's own marks escaped.
std::string xmlText(std::string_view bytes);

// Lines of text centred on `centre` (the middle of the lines as a block), each set at
// the size that keeps it inside `outline` with a margin; with no outline there, it may
// be `room` pixels wide.
std::string centredLines(const std::vector<std::string>& lines, ArtPoint centre,
                         const std::vector<std::vector<ArtPoint>>& outline, double room);

// A line's label: its lines beside the line, at the end of the piece where the flow
// comes in by `entry` from the symbol it leaves; the piece's top-left corner at origin.
std::string labelLines(const std::vector<std::string>& lines, ArtPoint origin, Ports entry);

// One line of characters in place: `text` from the pixel `left` of the line whose top
// is at `top`, one character a column; blanks in it keep their columns.
std::string placedLine(std::string_view text, double left, double top);
