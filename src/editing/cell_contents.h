#pragma once
// Putting content into cells: a cell's content is a snapshot of its window.

#include "console/keys.h"

// Puts symbol n (1 to 31) into the current cell: its picture is written over the
// window and the window is read back into the cell's record.
void placeSymbol(int n);
// The Text command: edits the current cell's text, placing the text block first on an
// empty cell.
void textCommand();
// With the setting quick-draw: a printable character typed on a cell that holds a
// symbol starts its text entry, the field's old text replaced by that character; Enter
// keeps, Esc drops, as for the Text command. Returns the key that ended it (0 when the
// cell is empty or its symbol takes no text).
KeyCode typeOverCellText(KeyCode first);
