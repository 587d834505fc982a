/*
 * Keeps a table of the symbols that differ from the loaded library and builds a whole record from
 * an entry on demand. The present record is copied first, then the entry's text field and, where
 * it has one, its picture are laid over the copy. The result lives in one static record that the
 * next successful call overwrites, so a caller must be done with it, or have copied it, before
 * asking for another symbol.
 */
#include "chart/earlier_symbols.h"

#include "chart/grid.h"

#include <cstring>
#include <string>

namespace {

// A symbol of the earlier library that differs from the present one: its picture line
// by line (none where the picture is the present one) and its text field.
struct EarlierSymbol {
    int symbol;
    const char* picture[kCellHeight];
    int length, x, y;
};

constexpr EarlierSymbol kEarlierSymbols[] = {
    {2,
     {"    _.--''+''--._", " _.-'           '-._", "-<                 >--", " '-._           _.-'",
      "    '--..___..--'", "          |"},
     27,
     7,
     2},
    {4, {}, 36, 6, 2},
    {8, {}, 8, 13, 3},
    {9, {}, 12, 6, 2},
    {10, {}, 12, 6, 2},
    {11, {}, 8, 13, 3},
    {13,
     {"_____.....+-----'''''|", "|                    |", "|                    |",
      "|                    |", "+---------+----------+", "          |"},
     54,
     3,
     2},
    {15,
     {"     +----+----+", "     |         |", "-----|         |------", "      `.     .'",
      "        `-.-'", "          |"},
     7,
     8,
     3},
    {19, {}, 8, 13, 3},
    {21, {}, 8, 13, 2},
    {22, {}, 8, 2, 2},
    {23, {}, 8, 13, 2},
    {24, {}, 8, 2, 2},
    {25, {}, 8, 13, 2},
    {26, {}, 8, 2, 2},
    {27, {}, 8, 13, 4},
    {28, {}, 8, 13, 2},
    {29, {}, 12, 6, 2},
    {30, {}, 0, 0, 0},
};

// The last line may hold 11 characters and the others 22, so a joined picture takes at most 5 * 22
// + 11 = 121 bytes. Null lines pass, which admits entries without a picture.
constexpr bool picturesFitTheWindow() {
    for (const EarlierSymbol& s : kEarlierSymbols)
        for (int line = 0; line < kCellHeight; ++line)
            if (s.picture[line] &&
                std::char_traits<char>::length(s.picture[line]) >
                    static_cast<std::size_t>(line + 1 < kCellHeight ? kCellWidth : 11))
                return false;
    return true;
}
static_assert(picturesFitTheWindow(), "each picture line fits its line of the window");

} // namespace

const SymbolRecord* earlierSymbolRecord(int n) {
    static SymbolRecord record;
    const SymbolRecord* present = symbolRecord(n);
    if (!present) return nullptr;
    for (const EarlierSymbol& s : kEarlierSymbols) {
        if (s.symbol != n) continue;
        record = *present;
        // The first line decides for all six: an entry that gives it must give the others too,
        // since each is appended below.
        if (s.picture[0]) {
            // Lines padded to the window's width, so that each starts a line of it.
            std::string picture;
            for (int line = 0; line < kCellHeight; ++line) {
                picture.resize(static_cast<std::size_t>(line * kCellWidth), ' ');
                picture += s.picture[line];
            }
            std::memset(record.picture, 0, sizeof record.picture);
            std::memcpy(record.picture, picture.data(), picture.size());
        }
        record.textLength = static_cast<std::int16_t>(s.length);
        record.textX = static_cast<std::int16_t>(s.x);
        record.textY = static_cast<std::int16_t>(s.y);
        return &record;
    }
    return nullptr;
}
