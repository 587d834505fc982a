#include "ideal_bytes.h"

#include <algorithm>
#include <cstdint>
#include <functional>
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

// Where the cursor stands and what it writes with.
struct Terminal {
    Place at;
    Pen pen;
};

// A changed cell written: the move to it, the pen it needs and its glyph.
std::size_t writeCell(const Snapshot& after, Terminal& t, int row, int column) {
    const Cell& c = after.at(row, column);
    std::size_t bytes = moveBytes(after, t.pen, t.at, Place{row, column});
    std::size_t sgr = 0;
    t.pen = cheapestPenFor(t.pen, c, sgr);
    t.at = Place{row, column + c.width};
    return bytes + sgr + glyphBytes(c);
}

// The pen that erases to the look of blank b (erasing fills with the pen's background,
// without reverse, underline or strike), or false where none can.
bool erasePen(const Pen& current, const Cell& b, Pen& pen) {
    if (!isBlank(b) || b.pen.underline || b.pen.strike) return false;
    const int shownBg = b.pen.reverse ? b.pen.fg : b.pen.bg;
    if (shownBg == kDefaultForeground) return false;
    pen = current;
    pen.bg = shownBg;
    pen.reverse = pen.underline = pen.strike = false;
    return true;
}

struct Erase {
    bool cheaper = false;
    std::size_t bytes = 0;
    int end = 0; // the first column after the cells it settles
    Terminal terminal;
};

// The blanks of one look from (row, column) on, erased (ECH, or EL to the line's end)
// where that costs less than writing the changed ones among them.
Erase eraseRun(const Snapshot& shown, const Snapshot& after, const Terminal& t, int row,
               int column) {
    Erase e;
    Pen pen;
    const Cell& first = after.at(row, column);
    if (!erasePen(t.pen, first, pen)) return e;
    int end = column, lastChanged = column;
    for (; end < after.columns && !looksDifferent(after.at(row, end), first); ++end)
        if (looksDifferent(shown.at(row, end), after.at(row, end))) lastChanged = end;
    Terminal written = t;
    std::size_t writing = 0;
    for (int x = column; x <= lastChanged; ++x)
        if (looksDifferent(shown.at(row, x), after.at(row, x)))
            writing += writeCell(after, written, row, x);
    const std::size_t erase = end == after.columns ? 3 : csiWithCount(lastChanged - column + 1);
    e.bytes = moveBytes(after, t.pen, t.at, Place{row, column}) + sgrBytes(t.pen, pen) + erase;
    e.cheaper = e.bytes < writing;
    e.end = lastChanged + 1;
    e.terminal = Terminal{Place{row, column}, pen};
    return e;
}

// Every cell of after that differs from shown, in reading order from t; the cursor's
// last move and its shown/hidden change.
std::size_t drawCost(const Snapshot& shown, const Snapshot& after, Terminal t) {
    std::size_t bytes = 0;
    for (int row = 0; row < after.rows; ++row)
        for (int column = 0; column < after.columns;) {
            if (!looksDifferent(shown.at(row, column), after.at(row, column))) {
                ++column;
                continue;
            }
            if (const Erase e = eraseRun(shown, after, t, row, column); e.cheaper) {
                bytes += e.bytes;
                t = e.terminal;
                column = e.end;
                continue;
            }
            bytes += writeCell(after, t, row, column);
            column += after.at(row, column).width;
        }
    if (after.cursorVisible)
        bytes += moveBytes(after, t.pen, t.at, {after.cursorRow, after.cursorColumn});
    if (after.cursorVisible != shown.cursorVisible) bytes += 6; // DECTCEM
    return bytes;
}

// The screen cleared first (CSI 2J) in the look of after's commonest blank that can be
// erased to.
std::size_t clearedCost(const Snapshot& before, const Snapshot& after) {
    std::vector<std::pair<int, const Cell*>> looks;
    for (const Cell& c : after.cells) {
        Pen pen;
        if (!erasePen(before.pen, c, pen)) continue;
        auto same = std::find_if(looks.begin(), looks.end(),
                                 [&](const auto& l) { return !looksDifferent(*l.second, c); });
        if (same == looks.end()) {
            looks.push_back({1, &c});
        } else {
            ++same->first;
        }
    }
    if (looks.empty()) return SIZE_MAX;
    const Cell& blank = *std::max_element(looks.begin(), looks.end())->second;
    Pen pen;
    erasePen(before.pen, blank, pen);
    Snapshot cleared = before;
    Cell erased;
    erased.pen = pen;
    std::fill(cleared.cells.begin(), cleared.cells.end(), erased);
    return sgrBytes(before.pen, pen) + 4 +
           drawCost(cleared, after, {{before.cursorRow, before.cursorColumn}, pen});
}

// The lines top..bottom moved up by n (down for n < 0) first, with a scroll region
// (DECSTBM, then SU or SD, then the region put back; the cursor then at the top-left),
// the lines moved in unknown.
std::size_t scrolledCost(const Snapshot& before, const Snapshot& after, int top, int bottom,
                         int n) {
    Snapshot moved = before;
    Cell unknown;
    unknown.chars[0] = 0xFFFF; // looks like nothing a program draws
    for (int row = top; row <= bottom; ++row) {
        const int from = row + n;
        for (int column = 0; column < before.columns; ++column)
            moved.cells[std::size_t(row * before.columns + column)] =
                from >= top && from <= bottom ? before.at(from, column) : unknown;
    }
    const bool whole = top == 0 && bottom == before.rows - 1;
    // "ESC [ top ; bottom r" and "ESC [ r", only for a part of the screen.
    const std::size_t region = whole ? 0 : 4 + digits(top + 1) + digits(bottom + 1) + 3;
    const std::size_t scroll = csiWithCount(n > 0 ? n : -n);
    Terminal t{{before.cursorRow, before.cursorColumn}, before.pen};
    if (!whole) t.at = Place{0, 0};
    return region + scroll + drawCost(moved, after, t);
}

// For each region the shift that finds the most lines of more than one look already on
// the screen.
std::size_t bestScrollCost(const Snapshot& before, const Snapshot& after) {
    const auto lineOf = [](const Snapshot& s, int row) {
        std::size_t h = 1469598103934665603ull;
        bool varied = false;
        for (int column = 0; column < s.columns; ++column) {
            const Cell& c = s.at(row, column);
            varied = varied || looksDifferent(c, s.at(row, 0));
            for (char32_t ch : c.chars)
                h = (h ^ (isBlank(c) ? U' ' : ch)) * 1099511628211ull;
            h = (h ^ std::size_t(c.pen.bg + 7 * c.pen.fg + 97 * c.pen.reverse)) * 1099511628211ull;
        }
        return varied ? h : 0;
    };
    std::vector<std::size_t> was(std::size_t(before.rows)), is(std::size_t(after.rows));
    for (int row = 0; row < before.rows; ++row) {
        was[std::size_t(row)] = lineOf(before, row);
        is[std::size_t(row)] = lineOf(after, row);
    }
    std::size_t best = SIZE_MAX;
    for (int top = 0; top <= 2; ++top)
        for (int bottom = before.rows - 4; bottom < before.rows; ++bottom) {
            int shift = 0, found = 0;
            for (int n = -(bottom - top); n <= bottom - top; ++n) {
                int matches = 0;
                for (int row = top; row <= bottom; ++row)
                    matches += row + n >= top && row + n <= bottom && is[std::size_t(row)] &&
                               is[std::size_t(row)] == was[std::size_t(row + n)] && n != 0;
                if (matches > found) shift = n, found = matches;
            }
            if (found > 0) best = std::min(best, scrolledCost(before, after, top, bottom, shift));
        }
    return best;
}

} // namespace

ScreenChange idealChange(const Snapshot& before, const Snapshot& after) {
    ScreenChange change;
    for (std::size_t i = 0; i < after.cells.size(); ++i)
        change.cells += looksDifferent(before.cells[i], after.cells[i]);
    change.ideal = drawCost(before, after, {{before.cursorRow, before.cursorColumn}, before.pen});
    change.ideal =
        std::min({change.ideal, clearedCost(before, after), bestScrollCost(before, after)});
    return change;
}
