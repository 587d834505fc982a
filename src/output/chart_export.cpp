#include "output/chart_export.h"

#include "chart/grid.h"
#include "console/cp437.h"
#include "output/print_text.h"
#include "shell/services/colour_scheme.h"

#include <string_view>
#include <vector>

namespace {

// The sixteen text colours as red, green and blue.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// The picture's grid: each character cell and the space around the text, in pixels.
constexpr int kFontSize = 15;
constexpr int kCellWidth = 9; // a monospace font's advance, 0.6 of its size
constexpr int kLineHeight = 18;
constexpr int kBaseline = 14; // from the top of a line
constexpr int kMargin = 9;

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

std::string glyphs(std::string_view bytes, bool forXml) {
    std::string out;
    for (const char c : bytes) {
        const auto code = static_cast<unsigned char>(c);
        if (forXml && c == '&')
            out += "&amp;";
        else if (forXml && c == '<')
            out += "&lt;";
        else if (forXml && c == '>')
            out += "&gt;";
        else if (code >= 32 && code <= 126)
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
        out += glyphs(line, false) + "\n";
    return out;
}

std::string chartSvg() {
    const std::vector<std::string> lines = exportLines();
    std::size_t columns = 0;
    for (const std::string& line : lines)
        if (line.size() > columns) columns = line.size();
    const int width = 2 * kMargin + static_cast<int>(columns) * kCellWidth;
    const int height = 2 * kMargin + static_cast<int>(lines.size()) * kLineHeight;
    const std::string size =
        "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                      size + " viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\">\n";
    out += "<rect " + size + " fill=\"" + kPalette[kColourScheme.chartBackground & 0x0F] + "\"/>\n";
    out += "<g font-family=\"monospace\" font-size=\"" + std::to_string(kFontSize) + "\" fill=\"" +
           kPalette[kColourScheme.normalText & 0x0F] + "\">\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        // Each line is stretched to its cells, so the grid holds in any monospace font;
        // its blanks are kept as they stand.
        out += "<text xml:space=\"preserve\" x=\"" + std::to_string(kMargin) + "\" y=\"" +
               std::to_string(kMargin + static_cast<int>(i) * kLineHeight + kBaseline) +
               "\" textLength=\"" + std::to_string(static_cast<int>(lines[i].size()) * kCellWidth) +
               "\" lengthAdjust=\"spacing\">" + glyphs(lines[i], true) + "</text>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}
