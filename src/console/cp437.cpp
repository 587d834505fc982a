#include "console/cp437.h"

namespace cp437 {

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const int code = fromUnicode(decodeUtf8(utf8, i));
        out += code < 0 ? '?' : static_cast<char>(code);
    }
    return out;
}

std::string toUtf8(unsigned char code) {
    const char32_t u = kGlyphs[code];
    std::string out;
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
    return out;
}

char asciiLookAlike(unsigned char code) {
    if (code >= 32 && code < 127) return static_cast<char>(code);
    switch (code) {
    case 0:
        return ' ';
    case 0xB3:
    case 0xBA:
        return '|';
    case 0xC4:
    case 0xCD:
        return '-';
    case 0xDC:
        return '_';
    case 0xDF:
        return '"';
    case 0xDB:
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDD:
    case 0xDE:
    case 0xFE:
        return '#';
    case 0x18:
    case 0x1E:
        return '^';
    case 0x19:
    case 0x1F:
        return 'v';
    case 0x1A:
    case 0x10:
        return '>';
    case 0x1B:
    case 0x11:
        return '<';
    case 0xF9:
    case 0xFA:
    case 0x07:
        return '.';
    case 0xFF:
        return ' ';
    default:
        break;
    }
    if (code >= 0xB4 && code <= 0xDA) return '+'; // the remaining box corners and joins
    return '?';
}

} // namespace cp437
