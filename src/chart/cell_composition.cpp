/*
 * Builds and reads cell text in an off-screen window instead of on the display. Composing writes a
 * symbol's picture, lays text over its field and captures the window into the record; reading back
 * compares the cell with a freshly placed picture. Both directions take field positions from the
 * same mapping, so text is looked for where it was laid.
 */
#include "chart/cell_composition.h"

#include <cstring>

namespace {

std::string_view pictureOf(const SymbolRecord& s) {
    return {s.picture, ::strnlen(s.picture, sizeof s.picture)};
}

// Where position p of a symbol's text field lies in the window, counted from 0 row by
// row, as text entry moves through the field (a field of 22 or more wraps into lines of
// length / 3); -1 past what a record keeps.
int fieldWindowIndex(const SymbolRecord& s, int p) {
    // Integer division can leave a short extra line: length 23 gives width 7, so positions 21 and
    // 22 fall on a fourth line.
    const int width = s.textLength / 3;
    int line = s.textY - 1, column = s.textX - 1 + p;
    if (fieldWraps(s.textLength)) {
        line += p / width;
        column = s.textX - 1 + p % width;
    }
    const int at = line * kCellWidth + column;
    return at >= 0 && at < kCellTextLength ? at : -1;
}

void compose(CellWindow& window, CellRecord& cell, int symbol, std::string_view fieldText) {
    window.x = window.y = 0;
    const SymbolRecord* s = symbolRecord(symbol);
    if (s) {
        window.write(pictureOf(*s));
        for (int p = 0; p < static_cast<int>(fieldText.size()) && p < s->textLength; ++p) {
            const int at = fieldWindowIndex(*s, p);
            if (at < 0) break;
            const auto c = static_cast<unsigned char>(fieldText[static_cast<std::size_t>(p)]);
            // A blank is stepped over, so the picture under it stays.
            if (c > 32 && c <= 126) window.cells[at] = c;
        }
    }
    // The record's text needs room for the whole capture plus the closing zero. With an unknown
    // symbol the window is captured as it stands, and the number is still stored.
    const std::string text = window.captured();
    std::memcpy(cell.text, text.data(), text.size());
    cell.text[text.size()] = '\0';
    cell.symbol = static_cast<std::int16_t>(symbol);
}

} // namespace

std::string placedPicture(int symbol) {
    if (const SymbolRecord* s = symbolRecord(symbol)) return placedPicture(*s);
    return CellWindow().captured();
}

std::string placedPicture(const SymbolRecord& symbol) {
    CellWindow window;
    window.write(pictureOf(symbol));
    return window.captured();
}

void composeCell(CellRecord& cell, int symbol, std::string_view fieldText) {
    CellWindow window;
    compose(window, cell, symbol, fieldText);
}

void composeCellOver(CellRecord& cell, int symbol, std::string_view fieldText) {
    CellWindow window;
    window.show(cellText(cell));
    compose(window, cell, symbol, fieldText);
}

std::string typedFieldText(const CellRecord& cell) {
    const SymbolRecord* s = symbolRecord(cell.symbol);
    if (!s || s->textLength < 1) return {};
    CellWindow picture, shown;
    picture.show(placedPicture(cell.symbol));
    shown.show(cellText(cell));
    std::string typed;
    std::size_t length = 0;
    for (int p = 0; p < s->textLength; ++p) {
        const int at = fieldWindowIndex(*s, p);
        if (at < 0) break;
        const unsigned char c = shown.cells[at];
        // A typed character equal to the picture's at that place cannot be told apart and reads as
        // a blank.
        typed += c != picture.cells[at] ? static_cast<char>(c) : ' ';
        // Remembers the end of the last non-blank, so inner blanks survive the cut: "A B" followed
        // by blanks keeps length 3.
        if (typed.back() != ' ') length = typed.size();
    }
    typed.resize(length);
    return typed;
}

std::string typedCellText(const CellRecord& cell) {
    std::string typed = typedFieldText(cell);
    const SymbolRecord* s = symbolRecord(cell.symbol);
    // Marks the field's positions so that the scan below does not add its text twice. Without a
    // symbol nothing is marked and the picture is blank, so every non-blank character counts as
    // typed.
    bool field[kCellWindowSize] = {};
    for (int p = 0; s && p < s->textLength; ++p) {
        const int at = fieldWindowIndex(*s, p);
        if (at < 0) break;
        field[at] = true;
    }
    CellWindow picture, shown;
    picture.show(placedPicture(cell.symbol));
    shown.show(cellText(cell));
    for (int at = 0; at < kCellTextLength; ++at) {
        const unsigned char c = shown.cells[at];
        if (field[at] || c == ' ' || picture.cells[at] != ' ') continue;
        // True only inside a run on the same row. Field text "AB", then "xy" on one row and "z" on
        // the next, gives "AB xy z".
        const bool after = at > 0 && at % kCellWidth != 0 && !field[at - 1] &&
                           shown.cells[at - 1] != ' ' && picture.cells[at - 1] == ' ';
        if (!after && !typed.empty()) typed += ' ';
        typed += static_cast<char>(c);
    }
    return typed;
}
