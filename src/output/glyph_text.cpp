/*
 * Copies printable ASCII as it stands and turns each other byte, control codes included, into
 * UTF-8.
 */
#include "output/glyph_text.h"

#include "console/cp437.h"

std::string glyphText(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code <= 126)
            out += c;
        else
            out += cp437::toUtf8(code);
    }
    return out;
}
