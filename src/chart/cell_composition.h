#pragma once
// A cell's text made without the screen: the symbol's picture as the cell window shows
// it, with text laid into the symbol's field as text entry lays it, and the typed text
// read back from a cell.

#include "chart/grid.h"

#include <string>
#include <string_view>

// Gives `cell` symbol n with `fieldText` in its field (cut where the field ends).
void composeCell(CellRecord& cell, int symbol, std::string_view fieldText);

// What was typed into a cell's text field: the characters where the cell differs from
// its symbol's picture, field line by field line, trailing blanks cut.
std::string typedFieldText(const CellRecord& cell);
