/*
 * Turns CP437 codes into something a terminal or another program can show. A code goes either
 * through the glyph table to UTF-8 bytes, or through a table built at compile time to one ASCII
 * character. Text conversion goes byte by byte and encodes just what lies outside printable ASCII.
 */
#include "console/cp437.h"

#include <array>
#include <string_view>

namespace cp437 {

std::string toUtf8(unsigned char code) {
    const char32_t u = kGlyphs[code];
    std::string out;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        // Three bytes are enough, as no glyph in the table lies above U+FFFF: code 0xC4 is U+2500
        // and gives E2 94 80.
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

namespace {

using namespace std::string_view_literals;

// The stand-in of each code on a terminal without UTF-8: printable ASCII as itself,
// box lines as + - |, blocks as #, arrows and triangles as their pointing character.
struct LookAlike {
    std::string_view codes;
    char ascii;
};

// The sv suffix keeps the length, so the leading \x00 counts as a code instead of ending the
// string.
constexpr LookAlike kLookAlikes[] = {
    {"\x00\xFF"sv, ' '}, {"\xB3\xBA"sv, '|'},     {"\xC4\xCD"sv, '-'},
    {"\xDC"sv, '_'},     {"\xDF"sv, '"'},         {"\xDB\xB0\xB1\xB2\xDD\xDE\xFE"sv, '#'},
    {"\x18\x1E"sv, '^'}, {"\x19\x1F"sv, 'v'},     {"\x1A\x10"sv, '>'},
    {"\x1B\x11"sv, '<'}, {"\xF9\xFA\x07"sv, '.'},
};

consteval std::array<char, 256> lookAlikeTable() {
    std::array<char, 256> table{};
    for (int code = 0; code < 256; ++code)
        table[code] = code >= 32 && code < 127 ? static_cast<char>(code) : '?';
    for (int code = 0xB4; code <= 0xDA; ++code)
        table[code] = '+'; // the box corners and joins
    // Runs after the '+' range, since 0xBA, 0xC4 and 0xCD lie inside it and must end as '|' and
    // '-'.
    for (const LookAlike& group : kLookAlikes)
        for (const char c : group.codes)
            table[static_cast<unsigned char>(c)] = group.ascii;
    return table;
}

constexpr std::array<char, 256> kLookAlikeTable = lookAlikeTable();

} // namespace

char asciiLookAlike(unsigned char code) {
    return kLookAlikeTable[code];
}

std::string glyphText(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        // Control codes are drawn too: a line feed comes out as the glyph U+25D9, not as a new
        // line.
        if (code >= 32 && code <= 126)
            out += c;
        else
            out += toUtf8(code);
    }
    return out;
}

} // namespace cp437
