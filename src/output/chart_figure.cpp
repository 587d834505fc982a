#include "output/chart_figure.h"

#include "chart/cell_reading.h"
#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "console/cp437.h"
#include "output/line_art.h"
#include "output/stubs.h"
#include "services/colour_scheme.h"

#include <algorithm>
#include <cctype>
#include <cmath>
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
constexpr double kPixelsPerColumn = 10;
constexpr double kPixelsPerLine = 20;
constexpr int kMargin = 20;
constexpr int kTextSize = 14;      // the typed text
constexpr int kPlaceTextSize = 16; // text in place, one monospace character per cell
constexpr double kStrokeWidth = 1.6;
constexpr double kDotRadius = 3.5; // where lines join
// The flow lines through a cell: upright through the middle of column 11, across
// through the middle of line 3, in characters of the window.
constexpr double kAxisColumn = 10.5;
constexpr double kPortLine = 2; // the line, counted from 0

constexpr int kColumnsWide = kChartColumns * kCellWidth;
constexpr int kLinesHigh = kChartRows * kCellHeight;

// Symbols that are lines themselves: their lines are what the user drew, all of them.
bool isLineSymbol(int symbol) {
    return portsOf(symbol) != 0;
}

int at(int x, int y) {
    return y * kCellWidth + x;
}

enum class Role : unsigned char { None, Art, Text };

// The sides of each cell where a flow line crosses its border, and the joins.
struct FigureFlow {
    Ports open[kChartColumns][kChartRows] = {};
    Ports entry[kChartColumns][kChartRows] = {}; // the side a line's flow comes in by
    std::vector<FlowCell> joins;
};

struct ChartCells {
    CellReading cells[kChartColumns][kChartRows];
    Role role[kChartColumns][kChartRows][kCellWindowSize] = {};
    bool used[kChartColumns][kChartRows] = {};
};

// What each character stands for: typed text is the field's; of the rest, a run of
// characters that holds a letter, a digit or any other character that draws nothing is
// a word, shown as text, and every other drawing character is line art, whether or
// not the library's picture has it there. In a cell whose picture is not the library's
// (placed with another library), what looks typed is only typed where it forms words:
// the rest is that picture's drawing, and leaves the typed text.
void assignRoles(CellReading& r, Role (&role)[kCellWindowSize]) {
    bool foreign = false;
    for (int i = 0; i < kCellWindowSize; ++i)
        foreign = foreign || (r.kind[i] == CellChar::Other && isDrawingChar(r.glyph[i]));
    auto blank = [&](int i) {
        return r.kind[i] == CellChar::Blank || (!foreign && r.kind[i] == CellChar::Typed);
    };
    for (int line = 0; line < kCellHeight; ++line)
        for (int x = 0; x < kCellWidth;) {
            const int i = at(x, line);
            if (blank(i)) {
                role[i] = Role::None;
                ++x;
                continue;
            }
            int end = x;
            bool word = false;
            while (end < kCellWidth && !blank(at(end, line))) {
                word = word || std::isalnum(r.glyph[at(end, line)]) ||
                       !isDrawingChar(r.glyph[at(end, line)]);
                ++end;
            }
            // A lone V or v is an arrow head, not a word.
            if (end - x == 1 && (r.glyph[i] == 'V' || r.glyph[i] == 'v')) word = false;
            for (; x < end; ++x) {
                const int k = at(x, line);
                const bool art = !word && isDrawingChar(r.glyph[k]);
                role[k] = art ? Role::Art : r.kind[k] == CellChar::Typed ? Role::None : Role::Text;
                if (!art || r.kind[k] != CellChar::Typed) continue;
                const int fieldLine = line - (r.fieldY - 1), p = x - (r.fieldX - 1);
                if (fieldLine >= 0 && fieldLine < static_cast<int>(r.typedLines.size()) && p >= 0 &&
                    p < static_cast<int>(r.typedLines[static_cast<std::size_t>(fieldLine)].size()))
                    r.typedLines[static_cast<std::size_t>(fieldLine)][static_cast<std::size_t>(p)] =
                        ' ';
            }
        }
}

bool isArt(const ChartCells& chart, int column, int row, int i) {
    return chart.role[column][row][i] == Role::Art;
}

// A stub of a side no line crosses, left out: see stubCells.
void leaveOutStub(const ChartCells& chart, int column, int row, const FlowPort& port,
                  bool (&drop)[kCellWindowSize]) {
    bool art[kCellWindowSize];
    for (int i = 0; i < kCellWindowSize; ++i)
        art[i] = isArt(chart, column, row, i);
    stubCells(chart.cells[column][row].glyph, art, port, drop);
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

struct Figure {
    int firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
    std::string ink;
    std::string paths, heads, dots, texts, placed;

    // Pixels of a point in character cells of the whole chart.
    double px(double x) const {
        return kMargin + (x - firstColumn * kCellWidth) * kPixelsPerColumn;
    }
    double py(double y) const { return kMargin + (y - firstRow * kCellHeight) * kPixelsPerLine; }
};

// The typed text centred on its field, or on `centre` (a column of the window) when the
// shape it stands in was centred there.
void addTypedText(Figure& f, const CellReading& r, int column, int row, double centre) {
    if (r.fieldWidth <= 0) return;
    const std::vector<std::string> lines = reflowedText(r);
    const double centreX =
        column * kCellWidth + (centre >= 0 ? centre : r.fieldX - 1 + r.fieldWidth / 2.0);
    const double firstLine =
        row * kCellHeight + r.fieldY - 1 + (r.fieldLines - static_cast<int>(lines.size())) / 2.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double baseline = f.py(firstLine + static_cast<double>(i) + 0.5) + 0.36 * kTextSize;
        f.texts += "<text x=\"" + number(f.px(centreX)) + "\" y=\"" + number(baseline) + "\">" +
                   xmlText(lines[i]) + "</text>\n";
    }
}

// A label of a line: beside it, at the end of the piece where the flow comes in from
// the symbol it leaves. Beside a line running down or up, it starts a character to the
// right of the line; over one running across, it starts (or ends) a character from the
// border it comes in by.
void addLabel(Figure& f, const CellReading& r, int column, int row, Ports entry) {
    const std::vector<std::string> lines = reflowedText(r);
    const int n = static_cast<int>(lines.size());
    const char* anchor = entry == kEast ? "end" : "start";
    for (int i = 0; i < n; ++i) {
        double x = 0, line = 0;
        switch (entry) {
        case kNorth:
            x = kAxisColumn + 1;
            line = i;
            break;
        case kSouth:
            x = kAxisColumn + 1;
            line = kCellHeight - n + i;
            break;
        case kWest:
            x = 1;
            line = kPortLine - n + i;
            break;
        default:
            x = kCellWidth - 1;
            line = kPortLine - n + i;
            break;
        }
        const double baseline = f.py(row * kCellHeight + line + 0.5) + 0.36 * kTextSize;
        f.texts += "<text x=\"" + number(f.px(column * kCellWidth + x)) + "\" y=\"" +
                   number(baseline) + "\" text-anchor=\"" + anchor + "\">" + xmlText(lines[i]) +
                   "</text>\n";
    }
}

// The window of a cell with a border of one character all round, which holds the
// neighbour's character only where a flow line crosses into it.
constexpr int kFrameWidth = kCellWidth + 2, kFrameLines = kCellHeight + 2;

// The cell's line art in its frame: its own drawing characters but the stubs of sides
// no line crosses, and across each side a line crosses, the neighbour's character there.
void frameArt(const ChartCells& chart, const FigureFlow& flow, int column, int row, bool outline,
              ArtGrid& grid) {
    const bool node = !isLineSymbol(cellAt(column, row)->symbol);
    bool drop[kCellWindowSize] = {};
    if (node)
        for (const FlowPort& port : kFlowPorts)
            if (outline || !(flow.open[column][row] & port.side))
                leaveOutStub(chart, column, row, port, drop);
    for (int i = 0; i < kCellWindowSize; ++i)
        if (isArt(chart, column, row, i) && !drop[i])
            grid.put(i % kCellWidth + 1, i / kCellWidth + 1, chart.cells[column][row].glyph[i]);
    if (outline) return;
    for (const FlowPort& port : kFlowPorts) {
        if (!(flow.open[column][row] & port.side)) continue;
        const int c = column + port.dx, r = row + port.dy;
        const int x = port.dx ? kCellWidth - 1 - port.x : port.x;
        const int y = port.dy ? kCellHeight - 1 - port.y : port.y;
        if (isArt(chart, c, r, at(x, y)))
            grid.put(port.x + 1 + port.dx, port.y + 1 + port.dy, chart.cells[c][r].glyph[at(x, y)]);
    }
}

// Where the flow line through a symbol's upright ports runs, in cells of its frame.
constexpr double kAxis = kAxisColumn + 1;
constexpr double kMostOffAxis = 1.5; // characters wider on one side than on the other

void addCell(Figure& f, const ChartCells& chart, const FigureFlow& flow, int column, int row,
             std::vector<std::vector<unsigned char>>& placed) {
    const double left = column * kCellWidth - 1, top = row * kCellHeight - 1;
    ArtScale scale{kPixelsPerColumn, kPixelsPerLine, f.px(left), f.py(top), {}};
    // A symbol is made symmetric about the flow line through its ports: each side of the
    // outline (its stubs left out) is scaled to the narrower one.
    const bool node = !isLineSymbol(cellAt(column, row)->symbol);
    if (node) {
        ArtGrid bare(kFrameWidth, kFrameLines);
        frameArt(chart, flow, column, row, true, bare);
        const ArtDrawing shape = drawArt(bare, 1, 1, kCellWidth, kCellHeight, scale);
        // Only a shape drawn a little off its flow line: another is left as it is drawn.
        if (shape.left < kAxis && shape.right > kAxis &&
            std::fabs((kAxis - shape.left) - (shape.right - kAxis)) <= kMostOffAxis) {
            const double reach = std::min(kAxis - shape.left, shape.right - kAxis);
            scale.stretch = {kAxis, reach / (kAxis - shape.left), reach / (shape.right - kAxis)};
        }
    }
    ArtGrid grid(kFrameWidth, kFrameLines);
    frameArt(chart, flow, column, row, false, grid);
    const ArtDrawing art = drawArt(grid, 1, 1, kCellWidth, kCellHeight, scale);
    f.paths += art.path;
    // A side whose outline the stretch moved in is joined to the border again.
    for (const FlowPort& port : kFlowPorts) {
        if (!port.dx || !(flow.open[column][row] & port.side)) continue;
        const double border = port.dx < 0 ? 1 : kCellWidth + 1;
        const double moved = scale.stretch.apply(border);
        if (std::fabs(moved - border) < 0.01) continue;
        const double y = f.py(top + port.y + 1.5);
        f.paths += "M" + number(f.px(left + moved)) + " " + number(y) + "L" +
                   number(f.px(left + border)) + " " + number(y);
    }
    for (const auto& head : art.heads) {
        std::string points;
        for (const ArtPoint& p : head)
            points += (points.empty() ? "" : " ") + number(p.x) + "," + number(p.y);
        f.heads += "<polygon points=\"" + points + "\"/>\n";
    }
    const CellReading& reading = chart.cells[column][row];
    auto put = [&](int i, unsigned char c) {
        const int x = column * kCellWidth + i % kCellWidth;
        const int y = row * kCellHeight + i / kCellWidth;
        placed[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    };
    for (auto [x, y] : art.leftOver)
        put(at(x - 1, y - 1), grid.at(x, y));
    for (int i = 0; i < kCellWindowSize; ++i)
        if (chart.role[column][row][i] == Role::Text) put(i, reading.glyph[i]);
    const Ports entry = flow.entry[column][row];
    if (!node && entry && !reflowedText(reading).empty())
        addLabel(f, reading, column, row, entry);
    else
        addTypedText(f, reading, column, row,
                     node && scale.stretch.left != scale.stretch.right ? kAxisColumn : -1);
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
                    number((end - x) * kPixelsPerColumn) + "\" lengthAdjust=\"spacingAndGlyphs\">" +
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
                assignRoles(chart.cells[c][r], chart.role[c][r]);
                chart.used[c][r] = true;
                firstColumn = std::min(firstColumn, c);
                lastColumn = std::max(lastColumn, c);
                firstRow = std::min(firstRow, r);
                lastRow = std::max(lastRow, r);
            }
    const FlowGraph graph = buildFlowGraph(chartGrid);
    FigureFlow flow;
    openSides(graph, flow.open);
    flow.joins = graph.joins;
    for (const FlowEdge& edge : graph.edges) {
        FlowCell previous = graph.nodes[static_cast<std::size_t>(edge.from)].cell;
        for (const FlowCell c : edge.cells) {
            const int dx = previous.column - c.column, dy = previous.row - c.row;
            if (std::abs(dx) + std::abs(dy) == 1 && !flow.entry[c.column][c.row])
                flow.entry[c.column][c.row] = dy < 0   ? kNorth
                                              : dy > 0 ? kSouth
                                              : dx < 0 ? kWest
                                                       : kEast;
            previous = c;
        }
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

    std::vector<std::vector<unsigned char>> placed(
        kLinesHigh, std::vector<unsigned char>(static_cast<std::size_t>(kColumnsWide), 0));
    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r)
            if (chart.used[c][r]) addCell(f, chart, flow, c, r, placed);
    for (const FlowCell& join : flow.joins)
        f.dots += "<circle cx=\"" + number(f.px(join.column * kCellWidth + kAxisColumn)) +
                  "\" cy=\"" + number(f.py(join.row * kCellHeight + kPortLine + 0.5)) + "\" r=\"" +
                  number(kDotRadius) + "\"/>\n";
    for (int y = 0; y < kLinesHigh; ++y)
        addPlacedText(f, placed[static_cast<std::size_t>(y)], y);

    const int width = 2 * kMargin + static_cast<int>(f.columns * kCellWidth * kPixelsPerColumn);
    const int height = 2 * kMargin + static_cast<int>(f.rows * kCellHeight * kPixelsPerLine);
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
               compactPath(f.paths) + "\"/>\n";
    if (!f.heads.empty())
        out += "<g fill=\"" + f.ink + "\" stroke=\"" + f.ink +
               "\" stroke-width=\"1\" stroke-linejoin=\"round\">\n" + f.heads + "</g>\n";
    if (!f.dots.empty()) out += "<g fill=\"" + f.ink + "\" stroke=\"none\">\n" + f.dots + "</g>\n";
    if (!f.texts.empty())
        out += "<g font-family=\"sans-serif\" font-size=\"" + std::to_string(kTextSize) +
               "\" text-anchor=\"middle\" fill=\"" + f.ink + "\">\n" + f.texts + "</g>\n";
    if (!f.placed.empty())
        out += "<g font-family=\"monospace\" font-size=\"" + std::to_string(kPlaceTextSize) +
               "\" fill=\"" + f.ink + "\">\n" + f.placed + "</g>\n";
    out += "</svg>\n";
    return out;
}
