#pragma once
// What each character of a cell's text is, for a figure: a cell's text is its window
// as captured when the symbol was placed and its text typed, so a character the
// symbol's picture has at that place is part of the drawing, and one that differs is
// text. The text field tells typed text from anything else.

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
};

// Reads a cell against the loaded symbol library.
CellReading readCell(const CellRecord& cell);

// The typed text in lines as a figure sets it: its words, as they follow each other
// through the field, set again into lines as wide as the field's, or the field's own
// lines where they do not fit that way.
std::vector<std::string> reflowedText(const CellReading& r);

// The typed text of a symbol in lines as a figure sets it, as UTF-8 for other programs.
std::vector<std::string> nodeTextLines(const CellRecord& cell);
