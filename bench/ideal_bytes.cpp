#include "ideal_bytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::size_t digits(int n) {
    return std::to_string(n).size();
}

// "ESC [ n X" with n left out when it is 1.
std::size_t csiWithCount(int n) {
    return n == 1 ? 3 : 3 + digits(n);
}

std::size_t utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::size_t glyphBytes(const Cell& c) {
    if (c.chars[0] == 0) return 1; // a blank
    std::size_t n = 0;
    for (char32_t ch : c.chars) {
        if (!ch) break;
        n += utf8Length(ch);
    }
    return n;
}

bool isBlank(const Cell& c) {
    return c.chars[0] == 0 || (c.chars[0] == U' ' && c.chars[1] == 0);
}

// The parameter text of one SGR colour.
std::string colourParameter(int colour, bool foreground) {
    if (colour == kDefaultForeground || colour == kDefaultBackground)
        return foreground ? "39" : "49";
    if (colour < 8) return std::to_string((foreground ? 30 : 40) + colour);
    if (colour < 16) return std::to_string((foreground ? 90 : 100) + colour - 8);
    if (colour < 256) return std::string(foreground ? "38;5;" : "48;5;") + std::to_string(colour);
    const int rgb = colour - 1000;
    return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(rgb >> 16 & 255) + ";" +
           std::to_string(rgb >> 8 & 255) + ";" + std::to_string(rgb & 255);
}

// Bytes of one SGR sequence taking the pen from `from` to `to`.
std::size_t sgrBytes(const Pen& from, const Pen& to) {
    if (from == to) return 0;
    auto parameters = [&](const Pen& base) {
        std::vector<std::string> p;
        if (base.fg != to.fg) p.push_back(colourParameter(to.fg, true));
        if (base.bg != to.bg) p.push_back(colourParameter(to.bg, false));
        if (base.bold != to.bold) p.push_back(to.bold ? "1" : "22");
        if (base.italic != to.italic) p.push_back(to.italic ? "3" : "23");
        if (base.underline != to.underline) p.push_back(to.underline ? "4" : "24");
        if (base.reverse != to.reverse) p.push_back(to.reverse ? "7" : "27");
        if (base.strike != to.strike) p.push_back(to.strike ? "9" : "29");
        std::size_t n = 0;
        for (const std::string& s : p)
            n += s.size() + 1;
        return n ? n - 1 : 0;
    };
    const std::size_t step = 3 + parameters(from);
    const std::size_t fromReset = parameters(Pen{});
    return std::min(step, fromReset ? 3 + 2 + fromReset : 3);
}

// The pens that show cell c: its own, and for a blank any foreground, bold and italic.
// Of those, the cheapest to reach from the current pen.
Pen cheapestPenFor(const Pen& current, const Cell& c, std::size_t& bytes) {
    if (!isBlank(c)) {
        bytes = sgrBytes(current, c.pen);
        return c.pen;
    }
    const int shownBg = c.pen.reverse ? c.pen.fg : c.pen.bg;
    Pen best;
    bytes = SIZE_MAX;
    for (bool reverse : {false, true}) {
        Pen p = current;
        p.reverse = reverse;
        p.underline = c.pen.underline;
        p.strike = c.pen.strike;
        // The colour that shows as background: the background, or under reverse the
        // foreground; a default can only stand in its own place.
        if (reverse) {
            if (shownBg == kDefaultBackground) continue;
            p.fg = shownBg;
        } else {
            if (shownBg == kDefaultForeground) continue;
            p.bg = shownBg;
        }
        const std::size_t n = sgrBytes(current, p);
        if (n < bytes) {
            bytes = n;
            best = p;
        }
    }
    return best;
}

struct Place {
    int row, column; // column = the width: just written the last column, wrap pending
};

std::size_t horizontalMove(int from, int to) {
    if (from == to) return 0;
    std::size_t best = 3 + (to == 0 ? 0 : digits(to + 1)); // CHA
    if (to == 0)
        best = 1; // CR
    else
        best = std::min(best, 1 + csiWithCount(to)); // CR, then forward
    if (to > from) best = std::min(best, csiWithCount(to - from));
    if (to < from) best = std::min({best, std::size_t(from - to), csiWithCount(from - to)});
    return best;
}

std::size_t moveBytes(const Snapshot& screen, const Pen& pen, Place from, Place to) {
    if (from.row == to.row && from.column == to.column) return 0;
    // A pending wrap puts the next character at the start of the next line for free.
    const int width = screen.columns;
    if (from.column == width && to.column == 0 && to.row == from.row + 1) return 0;
    const int fromColumn = std::min(from.column, width - 1);
    std::size_t best =
        to.row == 0 && to.column == 0
            ? 3
            : 3 + digits(to.row + 1) + (to.column == 0 ? 0 : 1 + digits(to.column + 1));
    if (from.row == to.row) {
        best = std::min(best, horizontalMove(fromColumn, to.column));
        // Writing the unchanged cells in between again, when the pen shows them as they are.
        if (to.column > from.column && from.column < width) {
            std::size_t over = 0;
            bool fits = true;
            for (int x = from.column; x < to.column && fits; ++x) {
                const Cell& c = screen.at(to.row, x);
                Cell drawn = c;
                drawn.pen = pen;
                fits = !looksDifferent(c, drawn);
                over += glyphBytes(c);
            }
            if (fits) best = std::min(best, over);
        }
    } else {
        const int rows = to.row - from.row;
        // One line down in the same column is a line feed, where the terminal's output
        // settings keep its column.
        const std::size_t vertical = rows == 1 ? 1
                                               : std::min(csiWithCount(rows > 0 ? rows : -rows),
                                                          3 + digits(to.row + 1)); // CUD/CUU or VPA
        best = std::min(best, vertical + horizontalMove(fromColumn, to.column));
    }
    return best;
}

} // namespace

ScreenChange idealChange(const Snapshot& before, const Snapshot& after) {
    ScreenChange change;
    Place at{before.cursorRow, before.cursorColumn};
    Pen pen = before.pen;
    for (int row = 0; row < after.rows; ++row)
        for (int column = 0; column < after.columns; ++column) {
            const Cell& c = after.at(row, column);
            if (!looksDifferent(before.at(row, column), c)) continue;
            ++change.cells;
            change.ideal += moveBytes(after, pen, at, Place{row, column});
            std::size_t sgr = 0;
            pen = cheapestPenFor(pen, c, sgr);
            change.ideal += sgr + glyphBytes(c);
            at = Place{row, column + c.width};
        }
    if (after.cursorVisible) {
        change.ideal += moveBytes(after, pen, at, Place{after.cursorRow, after.cursorColumn});
    }
    if (after.cursorVisible != before.cursorVisible) change.ideal += 6; // DECTCEM
    return change;
}

ScreenChange idealChangeWithScroll(const Snapshot& before, const Snapshot& after, int top,
                                   int bottom, int n) {
    Snapshot moved = before;
    Cell unknown;
    unknown.chars[0] = 0xFFFF; // looks like nothing a program draws
    for (int row = top; row <= bottom; ++row) {
        const int from = row + n;
        for (int column = 0; column < before.columns; ++column)
            moved.cells[std::size_t(row * before.columns + column)] =
                from >= top && from <= bottom ? before.at(from, column) : unknown;
    }
    // "ESC [ top ; bottom r", "ESC [ n S" (or T), "ESC [ 1 ; LINES r"; the cursor is
    // then at the top-left.
    const std::size_t region = 4 + digits(top + 1) + digits(bottom + 1);
    const std::size_t scroll = csiWithCount(n > 0 ? n : -n);
    const std::size_t back = 4 + 1 + digits(before.rows);
    moved.cursorRow = moved.cursorColumn = 0;
    ScreenChange change = idealChange(moved, after);
    change.cells = idealChange(before, after).cells;
    change.ideal += region + scroll + back;
    return change;
}
