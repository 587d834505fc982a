#pragma once
// A cell's text made without the screen: the symbol's picture as the cell window shows
// it, with text laid into the symbol's field as text entry lays it, and the typed text
// read back from a cell.

#include "chart/cell_window.h"
#include "chart/grid.h"
#include "chart/symbols.h"

#include <string>
#include <string_view>

// The text a cell holds right after symbol n is placed on an empty cell: its picture
// written into a blank window and captured. Blanks for a number outside the library.
std::string placedPicture(int symbol);
// The same for a record of any library.
std::string placedPicture(const SymbolRecord& symbol);

// Gives `cell` symbol n with `fieldText` in its field (cut where the field ends).
void composeCell(CellRecord& cell, int symbol, std::string_view fieldText);
// The same over what the cell shows now, as a symbol key lays a symbol over a cell.
void composeCellOver(CellRecord& cell, int symbol, std::string_view fieldText);

// What was typed into a cell's text field: the characters where the cell differs from
// its symbol's picture, field line by field line, trailing blanks cut.
std::string typedFieldText(const CellRecord& cell);
// What was typed anywhere on a cell: its text field as typedFieldText reads it, then
// every other character where the picture is blank, line by line, each line's run of
// them after a blank. A chart drawn when the symbol's field lay elsewhere keeps its text.
std::string typedCellText(const CellRecord& cell);
