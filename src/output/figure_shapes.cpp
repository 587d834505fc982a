#include "output/figure_shapes.h"

#include "chart/symbols.h"

#include <string_view>

namespace {

// Boxes run from x 5 to 205 and from y 10 to 90, the middles of the characters that
// draw them; points and round sides reach as far as the pictures' own. Each outline
// starts where the flow line from above meets it, so that a line from above runs on
// into it.
constexpr FigureShape kFigureShapes[] = {
    {1, "process", "M105 10H205V90H5V10Z", 105, 50},
    {2, "decision", "M105 10L210 50L105 90L0 50Z", 105, 50},
    {3, "terminator", "M105 10H165A40 40 0 0 1 165 90H45A40 40 0 0 1 45 10Z", 105, 50},
    {4, "data", "M105 10H205L165 90H5L45 10Z", 105, 50},
    {5, "predefined", "M105 10H205V90H5V10ZM25 10V90M185 10V90", 105, 50},
    {6, "document", "M105 10H5V90Q55 100 105 90Q155 80 205 90V10Z", 105, 50},
    {7, "connector", "M105 15A35 35 0 0 1 105 85A35 35 0 0 1 105 15Z", 105, 50},
    {12, "preparation", "M105 10H185L210 50L185 90H25L0 50L25 10Z", 105, 50},
    {13, "manual-input", "M105 20L205 10V90H5V30Z", 105, 50},
    {14, "loop-start", "M105 10H185L205 30V90H5V30L25 10Z", 105, 50},
    {15, "off-page", "M105 10H155V50L105 90L55 50V10Z", 105, 50},
    {16, "loop-end", "M105 10H205V70L185 90H25L5 70V10Z", 105, 50},
    // A round side out to the left, one concave arc on the right.
    {17, "stored-data", "M105 10H205A20 40 0 0 0 205 90H35A30 40 0 0 1 35 10Z", 105, 50},
    // The top as a whole ellipse, the sides, and the front half of the bottom; the text
    // in the middle of the body below the top.
    {18, "disk",
     "M105 10A100 10 0 0 1 205 20A100 10 0 0 1 5 20A100 10 0 0 1 105 10ZM5 20V80A100 10 0 0 0 205 "
     "80V20",
     105, 60},
    {20, "annotation", "M85 10H55V90H85", 140, 50},
    {kTextBlockSymbol, "text", "", 105, 50},
};

// How many numbers each command of an outline takes; -1 for a letter that is none.
constexpr int numbersOf(char command) {
    switch (command) {
    case 'M':
    case 'L':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'A':
        return 7;
    case 'Q':
        return 4;
    case 'C':
        return 6;
    case 'Z':
        return 0;
    default:
        return -1;
    }
}

constexpr bool isNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// An outline is a move, then commands (M L H V Q C A Z), each with its numbers separated
// by blanks.
constexpr bool wellFormed(std::string_view d) {
    if (d.empty()) return true;
    if (d[0] != 'M') return false;
    std::size_t at = 0;
    while (at < d.size()) {
        const int wanted = numbersOf(d[at++]);
        if (wanted < 0) return false;
        for (int n = 0; n < wanted; ++n) {
            if (n > 0 && (at >= d.size() || d[at++] != ' ')) return false;
            const std::size_t from = at;
            while (at < d.size() && isNumberChar(d[at]))
                ++at;
            if (at == from) return false;
        }
    }
    return true;
}

constexpr bool tableIsWellFormed() {
    for (const FigureShape& s : kFigureShapes)
        if (!wellFormed(s.outline) || s.symbol < 1 || s.symbol > kSymbolCount) return false;
    return true;
}
static_assert(tableIsWellFormed(), "each outline is path data the drawing reads");

double readNumber(std::string_view d, std::size_t& at) {
    while (at < d.size() && d[at] == ' ')
        ++at;
    const bool negative = at < d.size() && d[at] == '-';
    if (negative) ++at;
    double value = 0, scale = 0;
    for (; at < d.size() && isNumberChar(d[at]) && d[at] != '-'; ++at) {
        if (d[at] == '.') {
            scale = 1;
            continue;
        }
        value = value * 10 + (d[at] - '0');
        scale *= 10;
    }
    if (scale > 0) value /= scale;
    return negative ? -value : value;
}

} // namespace

const FigureShape* figureShapeOf(int symbol) {
    for (const FigureShape& s : kFigureShapes)
        if (s.symbol == symbol) return &s;
    return nullptr;
}

const char* figureClassOf(int symbol) {
    const FigureShape* shape = figureShapeOf(symbol);
    return shape ? shape->name : "symbol";
}

void drawShapeOutline(const char* outline, ArtPoint origin, SvgPath& path) {
    const std::string_view d = outline;
    ArtPoint at{}, start{};
    for (std::size_t i = 0; i < d.size();) {
        const char command = d[i++];
        double n[7] = {};
        for (int k = 0; k < numbersOf(command); ++k)
            n[k] = readNumber(d, i);
        auto point = [&](double x, double y) { return ArtPoint{origin.x + x, origin.y + y}; };
        switch (command) {
        case 'M':
            path.moveTo(at = start = point(n[0], n[1]));
            break;
        case 'L':
            path.lineTo(at = point(n[0], n[1]));
            break;
        case 'H':
            path.lineTo(at = {origin.x + n[0], at.y});
            break;
        case 'V':
            path.lineTo(at = {at.x, origin.y + n[0]});
            break;
        case 'A':
            path.arcTo(n[0], n[1], n[3] != 0, n[4] != 0, at = point(n[5], n[6]));
            break;
        case 'Q':
            path.quadTo(point(n[0], n[1]), at = point(n[2], n[3]));
            break;
        case 'C':
            path.cubicTo(point(n[0], n[1]), point(n[2], n[3]), at = point(n[4], n[5]));
            break;
        default:
            path.close();
            at = start;
            break;
        }
    }
}
