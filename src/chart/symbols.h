#pragma once
// The symbol library: 31 flowchart symbols read from QLW.SYM at start-up. Each brings
// a picture for a cell window, a text field inside it and a short overview label.

#include <bit>
#include <cstdint>

inline constexpr int kSymbolCount = 31;
inline constexpr int kTextBlockSymbol = 31; // placed by the Text command on an empty cell
// The annotation: a comment on the symbol its line leads to, not a step of the flow, so
// the exports and the figure draw that line as a comment's.
inline constexpr int kAnnotationSymbol = 20;

#pragma pack(push, 1)
struct SymbolRecord {
    char picture[122];       // NUL-terminated, written from the window's top-left
    std::int16_t textLength; // positions the user may type; below 1: no text
    std::int16_t textX;      // window column where the field starts
    std::int16_t textY;      // window line of its first line
    char label[7];           // NUL-terminated, 6 characters
};
#pragma pack(pop)
static_assert(sizeof(SymbolRecord) == 135, "a symbol record is 135 bytes, as in QLW.SYM");
static_assert(std::endian::native == std::endian::little, "QLW.SYM words are little-endian");

// A field of 22 positions or more wraps: it is typed in three lines of length / 3
// positions, each starting at the field's column. A shorter one is a single line.
constexpr bool fieldWraps(int textLength) {
    return textLength >= 22;
}
// The positions of one line of a field.
constexpr int fieldLineWidth(int textLength) {
    return fieldWraps(textLength) ? textLength / 3 : textLength;
}

struct SymbolTable {
    SymbolRecord symbols[kSymbolCount];
};

extern SymbolTable symbolTable;

// The record of symbol n (1 to 31), or nullptr for a number outside the library.
const SymbolRecord* symbolRecord(int n);
// Fills the table from QLW.SYM; false without the file (the table stays all zero).
bool loadSymbolTable();
