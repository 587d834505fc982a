/*
 * Plays console output into an array of characters, so that wrapping, scrolling and the cursor can
 * be followed without a screen. Text reaches the window through put, one byte at a time, and
 * scrolls foretells what the next put would do, so its cases have to agree with put's.
 */
#include "chart/cell_window.h"

#include <cstring>

CellWindow::CellWindow() {
    std::memset(cells, ' ', sizeof cells);
}

void CellWindow::put(unsigned char c) {
    switch (c) {
    case 7:
        return;
    case 8:
        if (x > 0) --x;
        return;
    case 13:
        x = 0;
        return;
    case 10:
        break;
    default:
        cells[y * kCellWidth + x] = c;
        if (++x < kCellWidth) return;
        x = 0;
        break;
    }
    if (y < kCellHeight - 1) {
        ++y;
        return;
    }
    // Source and target overlap, hence memmove. The cursor stays on the last line, which is
    // blanked below.
    std::memmove(cells, cells + kCellWidth, kCellWindowSize - kCellWidth);
    std::memset(cells + kCellWindowSize - kCellWidth, ' ', kCellWidth);
}

bool CellWindow::scrolls(unsigned char c) const {
    if (y < kCellHeight - 1) return false;
    switch (c) {
    case 7:
    case 8:
    case 13:
        return false;
    case 10:
        return true;
    default:
        return x == kCellWidth - 1;
    }
}

void CellWindow::write(std::string_view text) {
    for (char c : text)
        put(static_cast<unsigned char>(c));
}

void CellWindow::show(std::string_view text) {
    std::memset(cells, ' ', sizeof cells);
    x = y = 0;
    write(text);
}

std::string CellWindow::captured() const {
    std::string text;
    for (int i = 0; i < kCellTextLength; ++i)
        if (cells[i] >= 32 && cells[i] != 127) text += static_cast<char>(cells[i]);
    return text;
}
