#pragma once
// Putting content into cells: a cell's content is a snapshot of its window.

// Puts symbol n (1 to 31) into the current cell: its picture is written over the
// window and the window is read back into the cell's record.
void placeSymbol(int n);
// The Text command: edits the current cell's text, placing the text block first on an
// empty cell.
void textCommand();
