#include "output/chart_figure.h"

#include "chart/grid.h"
#include "console/cp437.h"
#include "output/cell_reading.h"
#include "output/line_art.h"
#include "shell/services/colour_scheme.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The sixteen text colours as red, green and blue, for the screen's colours.
constexpr const char* kPalette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};
constexpr const char* kPaper = "#FFFFFF";
constexpr const char* kInk = "#222222";

// Pixels: a character cell is twice as high as it is wide, as on the screen.
constexpr double kCellWidth = 10;
constexpr double kLineHeight = 20;
constexpr int kMargin = 20;
constexpr int kTextSize = 14;      // the typed text
constexpr int kPlaceTextSize = 16; // text in place, one monospace character per cell
constexpr double kStrokeWidth = 1.6;

constexpr int kColumnsWide = kChartColumns * kWindowWidth;
constexpr int kLinesHigh = kChartRows * kWindowLines;

// The characters a picture draws with; any other is text.
constexpr const char* kArtCharacters = "-_=~|/\\+.'`()<>^Vv";

// Symbols that are lines themselves: their lines are what the user drew, all of them.
bool isLineSymbol(int symbol) {
    return (symbol >= 8 && symbol <= 11) || symbol == 19 || (symbol >= 21 && symbol <= 30);
}

struct Port {
    int x, y;          // in the window, from 0
    int dx, dy;        // the way out, towards the neighbour
    const char* lines; // the characters a line may meet there
    const char* run;   // the characters of the stub that leads to it
};
constexpr Port kPorts[] = {
    {10, 0, 0, -1, "|+^Vv", "|"},
    {10, 5, 0, 1, "|+^Vv", "|"},
    {0, 2, -1, 0, "-|+<>()=~", "-=~"},
    {21, 2, 1, 0, "-|+<>()=~", "-=~"},
};

int at(int x, int y) {
    return y * kWindowWidth + x;
}

struct ChartCells {
    CellReading cells[kChartColumns][kChartRows];
    bool used[kChartColumns][kChartRows] = {};
};

bool isArt(const CellReading& r, int i) {
    return r.kind[i] == CellChar::Picture && std::strchr(kArtCharacters, r.glyph[i]);
}

// Whether the neighbour across a port has a line that meets it there.
bool portMet(const ChartCells& chart, int column, int row, const Port& port) {
    const int c = column + port.dx, r = row + port.dy;
    if (c < 0 || r < 0 || c >= kChartColumns || r >= kChartRows || !chart.used[c][r]) return false;
    const int x = port.dx ? kWindowWidth - 1 - port.x : port.x;
    const int y = port.dy ? kWindowLines - 1 - port.y : port.y;
    const CellReading& other = chart.cells[c][r];
    return isArt(other, at(x, y)) && std::strchr(port.lines, other.glyph[at(x, y)]);
}

// A stub from a port into the symbol, left out where nothing meets the port: the run of
// straight line from the port (dashes with single blanks between them included) up to
// the symbol's outline. A line that meets no outline is left as it is.
void leaveOutStub(const CellReading& r, const Port& port, bool (&drop)[kWindowCells]) {
    const int stepX = -port.dx, stepY = -port.dy;
    std::vector<int> run;
    int x = port.x, y = port.y;
    for (; x >= 0 && y >= 0 && x < kWindowWidth && y < kWindowLines; x += stepX, y += stepY) {
        const int i = at(x, y);
        if (isArt(r, i) && std::strchr(port.run, r.glyph[i])) {
            run.push_back(i);
            continue;
        }
        // A blank between dashes belongs to a dashed line.
        const int nx = x + stepX, ny = y + stepY;
        const bool gap = r.kind[i] == CellChar::Blank && !run.empty() && nx >= 0 && ny >= 0 &&
                         nx < kWindowWidth && ny < kWindowLines && isArt(r, at(nx, ny)) &&
                         std::strchr(port.run, r.glyph[at(nx, ny)]);
        if (!gap) break;
    }
    const bool outline =
        x >= 0 && y >= 0 && x < kWindowWidth && y < kWindowLines && isArt(r, at(x, y));
    if (!outline) return;
    for (int i : run)
        drop[i] = true;
}

std::string number(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    std::string s = buffer;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// Text for the picture: the code page 437 glyph of each byte, XML's own marks escaped.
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

// A name for the title: characters outside 32 to 126 shown as '?'.
std::string titleText(const std::string& name) {
    std::string plain;
    for (const char c : name)
        plain += c >= 32 && c <= 126 ? c : '?';
    return xmlText(plain);
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (const char c : text + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

std::string trimmed(const std::string& s) {
    const auto from = s.find_first_not_of(' ');
    if (from == std::string::npos) return "";
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// The typed text in lines for the figure: its words, as they follow each other through
// the field, set again into lines as wide as the field's, or the field's own lines where
// they do not fit that way.
std::vector<std::string> textLines(const CellReading& r) {
    std::string stream;
    for (const std::string& line : r.typedLines)
        stream += line;
    std::vector<std::string> lines;
    for (const std::string& word : words(stream)) {
        std::string rest = word;
        while (!rest.empty()) {
            if (!lines.empty() &&
                lines.back().size() + 1 + rest.size() <= static_cast<std::size_t>(r.fieldWidth)) {
                lines.back() += " " + rest;
                break;
            }
            const std::size_t take = std::min(rest.size(), static_cast<std::size_t>(r.fieldWidth));
            lines.push_back(rest.substr(0, take));
            rest.erase(0, take);
        }
    }
    if (static_cast<int>(lines.size()) <= r.fieldLines) return lines;
    lines.clear();
    for (const std::string& line : r.typedLines)
        if (!trimmed(line).empty()) lines.push_back(trimmed(line));
    return lines;
}

struct Figure {
    int firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
    ArtScale scale;
    std::string ink;
    std::string paths, heads, texts, placed;

    double px(double x) const { return scale.originX + x * kCellWidth; }
    double py(double y) const { return scale.originY + y * kLineHeight; }
};

void addTypedText(Figure& f, const CellReading& r, int column, int row) {
    if (r.fieldWidth <= 0) return;
    const std::vector<std::string> lines = textLines(r);
    const double centreX = column * kWindowWidth + r.fieldX - 1 + r.fieldWidth / 2.0;
    const double firstLine =
        row * kWindowLines + r.fieldY - 1 + (r.fieldLines - static_cast<int>(lines.size())) / 2.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double baseline = f.py(firstLine + static_cast<double>(i) + 0.5) + 0.36 * kTextSize;
        f.texts += "<text x=\"" + number(f.px(centreX)) + "\" y=\"" + number(baseline) + "\">" +
                   xmlText(lines[i]) + "</text>\n";
    }
}

// Text in place: each run of characters on a line in its own cells, in a monospace face
// stretched to them.
void addPlacedText(Figure& f, const std::vector<unsigned char>& line, int y) {
    for (int x = 0; x < static_cast<int>(line.size());) {
        if (!line[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        int end = x;
        std::string run;
        while (end < static_cast<int>(line.size()) && line[static_cast<std::size_t>(end)])
            run += static_cast<char>(line[static_cast<std::size_t>(end++)]);
        f.placed += "<text x=\"" + number(f.px(x)) + "\" y=\"" +
                    number(f.py(y + 0.5) + 0.35 * kPlaceTextSize) + "\" textLength=\"" +
                    number((end - x) * kCellWidth) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
                    xmlText(run) + "</text>\n";
        x = end;
    }
}

} // namespace

std::string chartFigure(const FigureOptions& options) {
    static ChartCells chart; // large: kept out of the stack
    chart = ChartCells{};
    int firstColumn = kChartColumns, lastColumn = -1, firstRow = kChartRows, lastRow = -1;
    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r)
            if (const CellRecord* cell = cellAt(c, r)) {
                chart.cells[c][r] = readCell(*cell);
                chart.used[c][r] = true;
                firstColumn = std::min(firstColumn, c);
                lastColumn = std::max(lastColumn, c);
                firstRow = std::min(firstRow, r);
                lastRow = std::max(lastRow, r);
            }

    Figure f;
    const bool dark = options.theme == FigureTheme::Dark;
    f.ink = dark ? kPalette[kColourScheme.normalText & 0x0F] : kInk;
    const std::string paper = dark ? kPalette[kColourScheme.chartBackground & 0x0F] : kPaper;
    if (lastColumn >= 0) {
        f.firstColumn = firstColumn;
        f.firstRow = firstRow;
        f.columns = lastColumn - firstColumn + 1;
        f.rows = lastRow - firstRow + 1;
    }
    f.scale = {kCellWidth, kLineHeight, kMargin - firstColumn * kWindowWidth * kCellWidth,
               kMargin - firstRow * kWindowLines * kLineHeight};

    ArtGrid grid(kColumnsWide, kLinesHigh);
    std::vector<std::vector<unsigned char>> placed(
        kLinesHigh, std::vector<unsigned char>(static_cast<std::size_t>(kColumnsWide), 0));
    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r) {
            if (!chart.used[c][r]) continue;
            const CellReading& reading = chart.cells[c][r];
            bool drop[kWindowCells] = {};
            if (!isLineSymbol(cellAt(c, r)->symbol))
                for (const Port& port : kPorts)
                    if (!portMet(chart, c, r, port)) leaveOutStub(reading, port, drop);
            for (int i = 0; i < kWindowCells; ++i) {
                const int x = c * kWindowWidth + i % kWindowWidth;
                const int y = r * kWindowLines + i / kWindowWidth;
                if (isArt(reading, i)) {
                    if (!drop[i]) grid.put(x, y, reading.glyph[i]);
                } else if (reading.kind[i] == CellChar::Picture ||
                           reading.kind[i] == CellChar::Other) {
                    placed[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
                        reading.glyph[i];
                }
            }
        }

    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r) {
            if (!chart.used[c][r]) continue;
            const ArtDrawing art = drawArt(grid, c * kWindowWidth, r * kWindowLines, kWindowWidth,
                                           kWindowLines, f.scale);
            f.paths += art.path;
            for (const auto& head : art.heads) {
                std::string points;
                for (const ArtPoint& p : head)
                    points += (points.empty() ? "" : " ") + number(p.x) + "," + number(p.y);
                f.heads += "<polygon points=\"" + points + "\"/>\n";
            }
            for (auto [x, y] : art.leftOver)
                placed[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = grid.at(x, y);
            addTypedText(f, chart.cells[c][r], c, r);
        }
    for (int y = 0; y < kLinesHigh; ++y)
        addPlacedText(f, placed[static_cast<std::size_t>(y)], y);

    const int width = 2 * kMargin + static_cast<int>(f.columns * kWindowWidth * kCellWidth);
    const int height = 2 * kMargin + static_cast<int>(f.rows * kWindowLines * kLineHeight);
    const std::string size =
        "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                      size + " viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\">\n";
    out += "<title>" + titleText(options.title) + "</title>\n";
    out += "<rect " + size + " fill=\"" + paper + "\"/>\n";
    if (!f.paths.empty())
        out += "<path fill=\"none\" stroke=\"" + f.ink + "\" stroke-width=\"" +
               number(kStrokeWidth) + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"" +
               f.paths + "\"/>\n";
    if (!f.heads.empty())
        out += "<g fill=\"" + f.ink + "\" stroke=\"" + f.ink +
               "\" stroke-width=\"1\" stroke-linejoin=\"round\">\n" + f.heads + "</g>\n";
    if (!f.texts.empty())
        out += "<g font-family=\"sans-serif\" font-size=\"" + std::to_string(kTextSize) +
               "\" text-anchor=\"middle\" fill=\"" + f.ink + "\">\n" + f.texts + "</g>\n";
    if (!f.placed.empty())
        out += "<g font-family=\"monospace\" font-size=\"" + std::to_string(kPlaceTextSize) +
               "\" fill=\"" + f.ink + "\">\n" + f.placed + "</g>\n";
    out += "</svg>\n";
    return out;
}
