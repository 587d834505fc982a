/*
 * Sorts each character of a cell's window into blank, picture, typed or other by comparing the
 * cell's text with what its symbol would show when just placed. The symbol's picture is first
 * replayed as console output, then its text field is marked out on the same window, and both
 * decide the kind of each character. Where no symbol record is found, picture and field stay
 * empty, so everything not blank counts as other.
 */
#include "output/cell_reading.h"

#include "chart/symbols.h"

#include <cstring>

namespace {

// The text a cell holds right after the symbol is placed: the picture written into a
// blank window as the console writes it, then the window's first 121 cells captured,
// characters outside 32 to 126 left out.
void placedPicture(const SymbolRecord& symbol, unsigned char (&out)[kWindowCells]) {
    unsigned char window[kWindowCells];
    std::memset(window, ' ', sizeof window);
    int cx = 0, cy = 0;
    // The picture may fill its array with no ending zero, so the length is bounded by the array.
    for (const char c :
         std::string_view(symbol.picture, ::strnlen(symbol.picture, sizeof symbol.picture))) {
        if (cy >= kWindowLines) break;
        switch (c) {
        case 7:
            continue;
        case 8:
            if (cx > 0) --cx;
            continue;
        case 13:
            cx = 0;
            continue;
        // A line feed keeps the column; only a carriage return or a full line goes back to column
        // 0.
        case 10:
            ++cy;
            continue;
        default:
            break;
        }
        window[cy * kWindowWidth + cx] = static_cast<unsigned char>(c);
        if (++cx == kWindowWidth) {
            cx = 0;
            ++cy;
        }
    }
    std::memset(out, ' ', sizeof out);
    int n = 0;
    // A character left out leaves no gap: n stays behind i, so later ones move left and the end
    // stays blank.
    for (int i = 0; i < kCellTextLength; ++i)
        if (window[i] >= 32 && window[i] <= 126) out[n++] = window[i];
}

} // namespace

CellReading readCell(const CellRecord& cell) {
    CellReading r;
    unsigned char picture[kWindowCells];
    std::memset(picture, ' ', sizeof picture);
    const SymbolRecord* symbol = symbolRecord(cell.symbol);
    if (symbol) placedPicture(*symbol, picture);

    bool field[kWindowCells] = {};
    if (symbol && symbol->textLength > 0) {
        const int length = symbol->textLength;
        r.fieldX = symbol->textX;
        r.fieldY = symbol->textY;
        // A length of 21 is one line of 21; 24 gives lines of 8, and 25 adds a fourth line of one
        // character.
        r.fieldWidth = length >= 22 ? length / 3 : length;
        r.fieldLines = 0;
        for (int p = 0; p < length; ++p) {
            const int line = p / r.fieldWidth, x = r.fieldX + p % r.fieldWidth;
            const int y = r.fieldY + line;
            // Field positions count from 1; those past the right or bottom edge are skipped, and
            // fieldLines counts only lines with a place inside.
            if (y > kWindowLines || x > kWindowWidth) continue;
            field[(y - 1) * kWindowWidth + x - 1] = true;
            if (line + 1 > r.fieldLines) r.fieldLines = line + 1;
        }
    }

    const std::string_view text = cellText(cell);
    for (int i = 0; i < kWindowCells; ++i) {
        const auto c = i < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[i])
                                                         : static_cast<unsigned char>(' ');
        r.glyph[i] = c == 0 ? ' ' : c;
        // The order matters: a typed character equal to the picture's counts as picture, and a
        // blank over the picture as blank.
        if (r.glyph[i] == ' ')
            r.kind[i] = CellChar::Blank;
        else if (r.glyph[i] == picture[i])
            r.kind[i] = CellChar::Picture;
        else if (field[i] && picture[i] == ' ')
            r.kind[i] = CellChar::Typed;
        else
            r.kind[i] = CellChar::Other;
    }
    for (int line = 0; line < r.fieldLines; ++line) {
        std::string typed;
        for (int p = 0; p < r.fieldWidth; ++p) {
            const int at = (r.fieldY - 1 + line) * kWindowWidth + r.fieldX - 1 + p;
            if (r.fieldX + p > kWindowWidth || at >= kWindowCells || !field[at]) continue;
            // Anything not typed becomes a blank, so each typed character keeps its place in the
            // line.
            typed += r.kind[at] == CellChar::Typed ? static_cast<char>(r.glyph[at]) : ' ';
        }
        r.typedLines.push_back(typed);
    }
    return r;
}
