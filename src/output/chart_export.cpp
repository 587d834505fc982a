#include "output/chart_export.h"

#include "chart/grid.h"
#include "console/cp437.h"
#include "output/print_text.h"

#include <string_view>
#include <vector>

namespace {

// The printed lines of the occupied rows, trailing blanks cut, as bytes of the text.
std::vector<std::string> exportLines() {
    int first = kChartRows, last = -1;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            if (cellAt(column, row)) {
                if (row < first) first = row;
                if (row > last) last = row;
            }
    std::vector<std::string> lines;
    for (int row = first; row <= last; ++row)
        for (int line = 0; line < kPrintLinesPerRow; ++line) {
            char text[kPrintLineMax];
            std::string_view piece(text, static_cast<std::size_t>(printLine(row, line, text)));
            piece.remove_suffix(2); // the CR LF
            while (!piece.empty() && piece.back() == ' ')
                piece.remove_suffix(1);
            lines.emplace_back(piece);
        }
    return lines;
}

std::string glyphs(std::string_view bytes) {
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

} // namespace

std::string chartText() {
    std::string out;
    for (const std::string& line : exportLines())
        out += glyphs(line) + "\n";
    return out;
}
