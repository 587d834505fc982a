/*
 * Measures a text without drawing it, by adding up advance widths from a fixed table and scaling
 * the sum to pixels.
 */
#include "output/figure_font.h"

namespace {

constexpr int kUnitsPerEm = 2048;
constexpr int kFirst = 32, kLast = 126;
constexpr int kDigitWidth = 1139;

// The advance widths of the characters 32 to 126, in units of the em.
constexpr int kAdvance[kLast - kFirst + 1] = {
    569,  569,  727,  1139, 1139, 1821, 1366, 391,  682,  682,  797,  1196, //  !"#$%&'()*+
    569,  682,  569,  569,  1139, 1139, 1139, 1139, 1139, 1139, 1139, 1139, // ,-./01234567
    1139, 1139, 569,  569,  1196, 1196, 1196, 1139, 2079, 1366, 1366, 1479, // 89:;<=>?@ABC
    1479, 1366, 1251, 1593, 1479, 569,  1024, 1366, 1139, 1706, 1479, 1593, // DEFGHIJKLMNO
    1366, 1593, 1479, 1366, 1251, 1479, 1366, 1933, 1366, 1366, 1251, 569,  // PQRSTUVWXYZ[
    569,  569,  961,  1139, 682,  1139, 1139, 1024, 1139, 1139, 569,  1139, // \]^_`abcdefg
    1139, 455,  455,  1024, 455,  1706, 1139, 1139, 1139, 1139, 682,  1024, // hijklmnopqrs
    569,  1139, 1024, 1479, 1024, 1024, 1024, 684,  532,  684,  1196,       // tuvwxyz{|}~
};
// Testing both ends of the digits catches an entry lost or added before them, which would shift
// every later width.
static_assert(kAdvance['0' - kFirst] == kDigitWidth && kAdvance['9' - kFirst] == kDigitWidth,
              "digits are all as wide");

} // namespace

// Sums whole font units and scales once at the end, so no rounding builds up per character. Two
// digits at size 14 give 2278 units, 2278 * 14 / 2048, or about 15.57 pixels; an empty text gives
// 0.
double textWidth(std::string_view text, double size) {
    long units = 0;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        units += code >= kFirst && code <= kLast ? kAdvance[code - kFirst] : kDigitWidth;
    }
    return static_cast<double>(units) * size / kUnitsPerEm;
}
