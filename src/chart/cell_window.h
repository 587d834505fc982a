#pragma once
// A cell's window without the screen.

#include "chart/grid.h"

#include <string>
#include <string_view>

// Characters written into a cell window as the console writes them: Bel is passed over,
// Backspace and Cr move the cursor, Lf goes down a line, and the window wraps and scrolls.
struct CellWindow {
    unsigned char cells[kCellWindowSize];
    int x = 0, y = 0; // the cursor, from 0

    CellWindow();
    void write(std::string_view text);
    void put(unsigned char c);
    // Whether putting c scrolls the window: a line feed on its last line, or a
    // character in its last cell.
    bool scrolls(unsigned char c) const;
    // Lays a record's text in, as the chart draws a cell.
    void show(std::string_view text);
    // The text a record keeps of the window.
    std::string captured() const;
};
