#include "output/figure_text.h"

#include "chart/grid.h"
#include "console/cp437.h"
#include "output/figure_font.h"

#include <algorithm>
#include <cmath>

namespace {

// A text line's baseline below the middle of its line, and how far its letters reach
// above and below that middle.
constexpr double kBaseline = 0.36 * kTextSize;
constexpr double kAbove = 5, kBelow = 8;
constexpr double kMargin = 4;       // between a text and its outline
constexpr double kSmallestSize = 7; // a text is never set smaller

// How far a line of text centred at `at` may reach to each side before it meets the
// outline, less the margin; `fallback` where the outline has nothing on a side.
double halfRoom(const std::vector<std::vector<ArtPoint>>& outline, ArtPoint at, double fallback) {
    double half = fallback;
    for (const double y : {at.y - kAbove, at.y, at.y + kBelow})
        for (const double way : {-1.0, 1.0}) {
            const double hit = firstCrossing(outline, {at.x, y}, {way, 0}, 1e4);
            if (hit >= 0) half = std::min(half, hit - kMargin);
        }
    return std::max(half, 0.0);
}

// The size a line is set at: the usual one, or smaller so that it fits `room`.
double fittedSize(std::string_view line, double room) {
    const double width = textWidth(line, kTextSize);
    if (width <= room) return kTextSize;
    return std::max(kSmallestSize, std::floor(kTextSize * room / width * 10) / 10);
}

} // namespace

std::string xmlText(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (code >= 32 && code <= 126)
            out += c;
        else
            out += cp437::toUtf8(code);
    }
    return out;
}

std::string centredLines(const std::vector<std::string>& lines, ArtPoint centre,
                         const std::vector<std::vector<ArtPoint>>& outline, double room) {
    std::string out;
    const double first = centre.y - (static_cast<double>(lines.size()) - 1) / 2 * kPixelsPerLine;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ArtPoint middle{centre.x, first + static_cast<double>(i) * kPixelsPerLine};
        const double size = fittedSize(lines[i], 2 * halfRoom(outline, middle, room / 2));
        out +=
            "<text x=\"" + svgNumber(middle.x) + "\" y=\"" + svgNumber(middle.y + kBaseline) + "\"";
        if (size != kTextSize) out += " font-size=\"" + svgNumber(size) + "\"";
        out += ">" + xmlText(lines[i]) + "</text>";
    }
    return out;
}

// Beside a line running down or up, a label starts a character to the right of the
// line; over one running across, it starts (or ends) a character from the border it
// comes in by. Labels are set from their start (the style sheet's), one that ends at
// the border it comes in by from its end.
std::string labelLines(const std::vector<std::string>& lines, ArtPoint origin, Ports entry) {
    constexpr double kAxisColumn = 10.5, kPortLine = 2;
    const int n = static_cast<int>(lines.size());
    std::string out;
    for (int i = 0; i < n; ++i) {
        double x = kCellWidth - 1, line = kPortLine - n + i;
        if (entry == kNorth || entry == kSouth) {
            x = kAxisColumn + 1;
            line = entry == kNorth ? i : kCellHeight - n + i;
        } else if (entry == kWest) {
            x = 1;
        }
        out += "<text class=\"label\" x=\"" + svgNumber(origin.x + x * kPixelsPerColumn) +
               "\" y=\"" + svgNumber(origin.y + (line + 0.5) * kPixelsPerLine + kBaseline) +
               (entry == kEast ? "\" style=\"text-anchor:end\">" : "\">") +
               xmlText(lines[static_cast<std::size_t>(i)]) + "</text>";
    }
    return out;
}

std::string placedLine(std::string_view text, double left, double top) {
    return "<text class=\"place\" x=\"" + svgNumber(left) + "\" y=\"" +
           svgNumber(top + kPixelsPerLine / 2 + 0.35 * kPlaceTextSize) + "\" textLength=\"" +
           svgNumber(static_cast<double>(text.size()) * kPixelsPerColumn) +
           "\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">" + xmlText(text) +
           "</text>";
}
