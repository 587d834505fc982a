#pragma once
// What each character of a cell's text is, for a figure: a cell's text is its window
// as captured when the symbol was placed and its text typed, so a character the
// symbol's picture has at that place is part of the drawing, and one that differs is
// text. The text field tells typed text from anything else. A cell is read against the
// loaded library and against the earlier one (chart/earlier_symbols.h), and the one
// that explains more of it wins, so a chart of either library reads alike.

#include "chart/cell_composition.h"
#include "chart/grid.h"

#include <string>
#include <vector>

enum class CellChar : unsigned char {
    Blank,
    Picture, // as the symbol's picture has it
    Typed,   // in the text field, where the picture has a blank or nothing
    Other,   // anything else: a picture from elsewhere, a byte the screen never captures
};

struct CellReading {
    unsigned char glyph[kCellWindowSize] = {}; // the text's bytes in window order, else blank
    CellChar kind[kCellWindowSize] = {};
    // The text field: its lines of `width` positions from window column x, line y.
    int fieldX = 0, fieldY = 0, fieldWidth = 0, fieldLines = 0;
    // The typed text of each field line, blanks where nothing was typed.
    std::vector<std::string> typedLines;
    int others = 0;       // characters of the kind Other: 0 when a library explains the cell
    bool earlier = false; // read against the earlier library
};

// Reads a cell against the loaded symbol library, or the earlier one where that
// explains more of the cell.
CellReading readCell(const CellRecord& cell);

// The typed text in lines as a figure sets it: its words, as they follow each other
// through the field, set again into lines as wide as the field's, or the field's own
// lines where they do not fit that way. A field line runs on into the next one, as
// typing runs on; with the setting wrap = words, a full line that holds a blank ends
// at a word (the layout broke the line there), so a blank stands between the two.
std::vector<std::string> reflowedText(const CellReading& r);

// The typed text of a symbol in lines as a figure sets it, as UTF-8 for other programs.
std::vector<std::string> nodeTextLines(const CellRecord& cell);
