#include "output/chart_figure.h"

#include "chart/cell_reading.h"
#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "console/cp437.h"
#include "output/line_art.h"
#include "output/port_stubs.h"
#include "services/colour_scheme.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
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

// The place of window column x on window line y (both from 0) in a cell's window.
int windowIndex(int x, int y) {
    return y * kCellWidth + x;
}

enum class Role : unsigned char { None, Art, Text };

// The sides of each cell where a flow line crosses its border, and the joins.
struct FigureFlow {
    CellMap<Ports> open;
    CellMap<Ports> entry; // the side a line's flow comes in by
    std::vector<FlowCell> joins;
};

// The occupied cells as read against the library, and what each character stands for.
struct ChartCells {
    CellMap<CellReading> cells;
    CellMap<Role[kCellWindowSize]> role;
    CellMap<bool> used;
};

// The occupied cells' rectangle, in cells; no columns for an empty chart.
struct Extent {
    int firstColumn = 0, firstRow = 0, columns = 0, rows = 0;
};

// What each character stands for: typed text is the field's; of the rest, a run of
// characters that holds a letter, a digit or any other character that draws nothing is
// a word, shown as text, and every other drawing character is line art, whether or
// not the library's picture has it there. In a cell whose picture is not the library's
// (placed with another library), what looks typed is only typed where it forms words:
// the rest is that picture's drawing, and leaves the typed text.
void assignRoles(CellReading& reading, Role (&role)[kCellWindowSize]) {
    bool foreign = false;
    for (int i = 0; i < kCellWindowSize; ++i)
        foreign =
            foreign || (reading.kind[i] == CellChar::Other && isDrawingChar(reading.glyph[i]));
    auto blank = [&](int i) {
        return reading.kind[i] == CellChar::Blank ||
               (!foreign && reading.kind[i] == CellChar::Typed);
    };
    for (int line = 0; line < kCellHeight; ++line)
        for (int x = 0; x < kCellWidth;) {
            const int i = windowIndex(x, line);
            if (blank(i)) {
                role[i] = Role::None;
                ++x;
                continue;
            }
            int end = x;
            bool word = false;
            while (end < kCellWidth && !blank(windowIndex(end, line))) {
                word = word || std::isalnum(reading.glyph[windowIndex(end, line)]) ||
                       !isDrawingChar(reading.glyph[windowIndex(end, line)]);
                ++end;
            }
            // A lone V or v is an arrow head, not a word.
            if (end - x == 1 && (reading.glyph[i] == 'V' || reading.glyph[i] == 'v')) word = false;
            for (; x < end; ++x) {
                const int k = windowIndex(x, line);
                const bool art = !word && isDrawingChar(reading.glyph[k]);
                role[k] = art                                  ? Role::Art
                          : reading.kind[k] == CellChar::Typed ? Role::None
                                                               : Role::Text;
                if (!art || reading.kind[k] != CellChar::Typed) continue;
                const int fieldLine = line - (reading.fieldY - 1), place = x - (reading.fieldX - 1);
                if (fieldLine >= 0 && fieldLine < static_cast<int>(reading.typedLines.size()) &&
                    place >= 0 &&
                    place < static_cast<int>(
                                reading.typedLines[static_cast<std::size_t>(fieldLine)].size()))
                    reading.typedLines[static_cast<std::size_t>(fieldLine)]
                                      [static_cast<std::size_t>(place)] = ' ';
            }
        }
}

bool isArt(const ChartCells& chart, FlowCell cell, int i) {
    return chart.role[cell][i] == Role::Art;
}

// A stub of a side no line crosses, left out: see stubCells.
void leaveOutStub(const ChartCells& chart, FlowCell cell, const FlowPort& port,
                  bool (&drop)[kCellWindowSize]) {
    bool art[kCellWindowSize];
    for (int i = 0; i < kCellWindowSize; ++i)
        art[i] = isArt(chart, cell, i);
    stubCells(chart.cells[cell].glyph, art, port, drop);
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

// The figure's elements as they are drawn, each kind in its own text.
struct Figure {
    Extent extent;
    std::string paths, heads, dots, texts, placed;

    // Pixels of a point in character cells of the whole chart.
    double px(double x) const {
        return kMargin + (x - extent.firstColumn * kCellWidth) * kPixelsPerColumn;
    }
    double py(double y) const {
        return kMargin + (y - extent.firstRow * kCellHeight) * kPixelsPerLine;
    }
};

// The typed text centred on its field, or on `centre` (a column of the window) when the
// shape it stands in was centred there.
void addTypedText(Figure& figure, const CellReading& reading, FlowCell cell, double centre) {
    if (reading.fieldWidth <= 0) return;
    const std::vector<std::string> lines = reflowedText(reading);
    const double centreX = cell.column * kCellWidth +
                           (centre >= 0 ? centre : reading.fieldX - 1 + reading.fieldWidth / 2.0);
    const double firstLine = cell.row * kCellHeight + reading.fieldY - 1 +
                             (reading.fieldLines - static_cast<int>(lines.size())) / 2.0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double baseline =
            figure.py(firstLine + static_cast<double>(i) + 0.5) + 0.36 * kTextSize;
        figure.texts += "<text x=\"" + svgNumber(figure.px(centreX)) + "\" y=\"" +
                        svgNumber(baseline) + "\">" + xmlText(lines[i]) + "</text>\n";
    }
}

// A label of a line: beside it, at the end of the piece where the flow comes in from
// the symbol it leaves. Beside a line running down or up, it starts a character to the
// right of the line; over one running across, it starts (or ends) a character from the
// border it comes in by.
void addLabel(Figure& figure, const CellReading& reading, FlowCell cell, Ports entry) {
    const std::vector<std::string> lines = reflowedText(reading);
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
        const double baseline = figure.py(cell.row * kCellHeight + line + 0.5) + 0.36 * kTextSize;
        figure.texts += "<text x=\"" + svgNumber(figure.px(cell.column * kCellWidth + x)) +
                        "\" y=\"" + svgNumber(baseline) + "\" text-anchor=\"" + anchor + "\">" +
                        xmlText(lines[i]) + "</text>\n";
    }
}

// The window of a cell with a border of one character all round, which holds the
// neighbour's character only where a flow line crosses into it.
constexpr int kFrameWidth = kCellWidth + 2, kFrameLines = kCellHeight + 2;

// The cell's line art in its frame: its own drawing characters but the stubs of sides
// no line crosses, and across each side a line crosses, the neighbour's character there.
void frameArt(const ChartCells& chart, const FigureFlow& flow, FlowCell cell, bool outline,
              ArtGrid& grid) {
    const bool node = !isLineSymbol(cellAt(cell.column, cell.row)->symbol);
    bool drop[kCellWindowSize] = {};
    if (node)
        for (const FlowPort& port : kFlowPorts)
            if (outline || !(flow.open[cell] & port.side)) leaveOutStub(chart, cell, port, drop);
    for (int i = 0; i < kCellWindowSize; ++i)
        if (isArt(chart, cell, i) && !drop[i])
            grid.put(i % kCellWidth + 1, i / kCellWidth + 1, chart.cells[cell].glyph[i]);
    if (outline) return;
    for (const FlowPort& port : kFlowPorts) {
        if (!(flow.open[cell] & port.side)) continue;
        const FlowCell neighbour{cell.column + port.dx, cell.row + port.dy};
        const int x = port.dx ? kCellWidth - 1 - port.x : port.x;
        const int y = port.dy ? kCellHeight - 1 - port.y : port.y;
        if (isArt(chart, neighbour, windowIndex(x, y)))
            grid.put(port.x + 1 + port.dx, port.y + 1 + port.dy,
                     chart.cells[neighbour].glyph[windowIndex(x, y)]);
    }
}

// Where the flow line through a symbol's upright ports runs, in cells of its frame.
constexpr double kAxis = kAxisColumn + 1;
constexpr double kMostOffAxis = 1.5; // characters wider on one side than on the other

// A symbol is made symmetric about the flow line through its ports: each side of its
// outline (its stubs left out) is scaled to the narrower one. Only a shape drawn a
// little off its flow line is: another is left as it is drawn.
ArtStretch symmetricStretch(const ChartCells& chart, const FigureFlow& flow, FlowCell cell,
                            const ArtScale& scale) {
    ArtGrid bare(kFrameWidth, kFrameLines);
    frameArt(chart, flow, cell, true, bare);
    const ArtDrawing shape = drawArt(bare, 1, 1, kCellWidth, kCellHeight, scale);
    if (shape.left < kAxis && shape.right > kAxis &&
        std::fabs((kAxis - shape.left) - (shape.right - kAxis)) <= kMostOffAxis) {
        const double reach = std::min(kAxis - shape.left, shape.right - kAxis);
        return {kAxis, reach / (kAxis - shape.left), reach / (shape.right - kAxis)};
    }
    return scale.stretch;
}

// A side whose outline the stretch moved in is joined to the border again.
void joinStretchedSides(Figure& figure, const FigureFlow& flow, FlowCell cell,
                        const ArtScale& scale, double left, double top) {
    for (const FlowPort& port : kFlowPorts) {
        if (!port.dx || !(flow.open[cell] & port.side)) continue;
        const double border = port.dx < 0 ? 1 : kCellWidth + 1;
        const double moved = scale.stretch.apply(border);
        if (std::fabs(moved - border) < 0.01) continue;
        const double y = figure.py(top + port.y + 1.5);
        figure.paths += "M" + svgNumber(figure.px(left + moved)) + " " + svgNumber(y) + "L" +
                        svgNumber(figure.px(left + border)) + " " + svgNumber(y);
    }
}

// The arrow heads, each a filled triangle.
void addHeads(Figure& figure, const ArtDrawing& art) {
    for (const auto& head : art.heads) {
        std::string points;
        for (const ArtPoint& corner : head)
            points += (points.empty() ? "" : " ") + svgNumber(corner.x) + "," + svgNumber(corner.y);
        figure.heads += "<polygon points=\"" + points + "\"/>\n";
    }
}

// The characters of a chart, one line of text in place per line of the chart; 0 where
// nothing is placed.
using PlacedText = std::vector<std::vector<unsigned char>>;

// The cell's strokes and arrow heads, its typed text or label, and what it shows as
// text in place.
void addCell(Figure& figure, const ChartCells& chart, const FigureFlow& flow, FlowCell cell,
             PlacedText& placed) {
    const double left = cell.column * kCellWidth - 1, top = cell.row * kCellHeight - 1;
    ArtScale scale{kPixelsPerColumn, kPixelsPerLine, figure.px(left), figure.py(top), {}};
    const bool node = !isLineSymbol(cellAt(cell.column, cell.row)->symbol);
    if (node) scale.stretch = symmetricStretch(chart, flow, cell, scale);
    ArtGrid grid(kFrameWidth, kFrameLines);
    frameArt(chart, flow, cell, false, grid);
    const ArtDrawing art = drawArt(grid, 1, 1, kCellWidth, kCellHeight, scale);
    figure.paths += art.path;
    joinStretchedSides(figure, flow, cell, scale, left, top);
    addHeads(figure, art);
    const CellReading& reading = chart.cells[cell];
    auto put = [&](int i, unsigned char c) {
        const int x = cell.column * kCellWidth + i % kCellWidth;
        const int y = cell.row * kCellHeight + i / kCellWidth;
        placed[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    };
    for (auto [x, y] : art.leftOver)
        put(windowIndex(x - 1, y - 1), grid.at(x, y));
    for (int i = 0; i < kCellWindowSize; ++i)
        if (chart.role[cell][i] == Role::Text) put(i, reading.glyph[i]);
    const Ports entry = flow.entry[cell];
    if (!node && entry && !reflowedText(reading).empty())
        addLabel(figure, reading, cell, entry);
    else
        addTypedText(figure, reading, cell,
                     node && scale.stretch.left != scale.stretch.right ? kAxisColumn : -1);
}

// Text in place: each run of characters on a line in its own cells, in a monospace face
// stretched to them.
void addPlacedText(Figure& figure, const std::vector<unsigned char>& line, int y) {
    for (int x = 0; x < static_cast<int>(line.size());) {
        if (!line[static_cast<std::size_t>(x)]) {
            ++x;
            continue;
        }
        int end = x;
        std::string run;
        while (end < static_cast<int>(line.size()) && line[static_cast<std::size_t>(end)])
            run += static_cast<char>(line[static_cast<std::size_t>(end++)]);
        figure.placed += "<text x=\"" + svgNumber(figure.px(x)) + "\" y=\"" +
                         svgNumber(figure.py(y + 0.5) + 0.35 * kPlaceTextSize) +
                         "\" textLength=\"" + svgNumber((end - x) * kPixelsPerColumn) +
                         "\" lengthAdjust=\"spacingAndGlyphs\">" + xmlText(run) + "</text>\n";
        x = end;
    }
}

// Reads every occupied cell and what each of its characters stands for.
Extent readCells(ChartCells& chart) {
    int firstColumn = kChartColumns, lastColumn = -1, firstRow = kChartRows, lastRow = -1;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            if (const CellRecord* record = cellAt(column, row)) {
                const FlowCell cell{column, row};
                chart.cells[cell] = readCell(*record);
                assignRoles(chart.cells[cell], chart.role[cell]);
                chart.used[cell] = true;
                firstColumn = std::min(firstColumn, column);
                lastColumn = std::max(lastColumn, column);
                firstRow = std::min(firstRow, row);
                lastRow = std::max(lastRow, row);
            }
    if (lastColumn < 0) return {};
    return {firstColumn, firstRow, lastColumn - firstColumn + 1, lastRow - firstRow + 1};
}

// Where the flow graph's lines cross the cells' borders, the side each line's flow
// first comes into a cell by, and the joins.
FigureFlow flowThroughCells(const FlowGraph& graph) {
    FigureFlow flow;
    openSides(graph, flow.open);
    flow.joins = graph.joins;
    for (const FlowEdge& edge : graph.edges) {
        FlowCell previous = graph.nodes[static_cast<std::size_t>(edge.from)].cell;
        for (const FlowCell cell : edge.cells) {
            const int dx = previous.column - cell.column, dy = previous.row - cell.row;
            if (std::abs(dx) + std::abs(dy) == 1 && !flow.entry[cell])
                flow.entry[cell] = dy < 0 ? kNorth : dy > 0 ? kSouth : dx < 0 ? kWest : kEast;
            previous = cell;
        }
    }
    return flow;
}

// Every cell's drawing, column by column, then the dots of the joins and the text in
// place line by line.
void drawCells(Figure& figure, const ChartCells& chart, const FigureFlow& flow) {
    PlacedText placed(kLinesHigh,
                      std::vector<unsigned char>(static_cast<std::size_t>(kColumnsWide), 0));
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            if (chart.used[{column, row}]) addCell(figure, chart, flow, {column, row}, placed);
    for (const FlowCell& join : flow.joins)
        figure.dots += "<circle cx=\"" +
                       svgNumber(figure.px(join.column * kCellWidth + kAxisColumn)) + "\" cy=\"" +
                       svgNumber(figure.py(join.row * kCellHeight + kPortLine + 0.5)) + "\" r=\"" +
                       svgNumber(kDotRadius) + "\"/>\n";
    for (int y = 0; y < kLinesHigh; ++y)
        addPlacedText(figure, placed[static_cast<std::size_t>(y)], y);
}

// The SVG document of the figure's elements, in the theme's colours.
std::string svgDocument(const Figure& figure, const FigureOptions& options) {
    const bool dark = options.theme == FigureTheme::Dark;
    const std::string ink = dark ? kPalette[kColourScheme.normalText & 0x0F] : kInk;
    const std::string paper = dark ? kPalette[kColourScheme.chartBackground & 0x0F] : kPaper;
    const int width =
        2 * kMargin + static_cast<int>(figure.extent.columns * kCellWidth * kPixelsPerColumn);
    const int height =
        2 * kMargin + static_cast<int>(figure.extent.rows * kCellHeight * kPixelsPerLine);
    const std::string size =
        "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"";
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                      size + " viewBox=\"0 0 " + std::to_string(width) + " " +
                      std::to_string(height) + "\">\n";
    out += "<title>" + titleText(options.title) + "</title>\n";
    out += "<rect " + size + " fill=\"" + paper + "\"/>\n";
    if (!figure.paths.empty())
        out += "<path fill=\"none\" stroke=\"" + ink + "\" stroke-width=\"" +
               svgNumber(kStrokeWidth) +
               "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" d=\"" +
               compactPath(figure.paths) + "\"/>\n";
    if (!figure.heads.empty())
        out += "<g fill=\"" + ink + "\" stroke=\"" + ink +
               "\" stroke-width=\"1\" stroke-linejoin=\"round\">\n" + figure.heads + "</g>\n";
    if (!figure.dots.empty())
        out += "<g fill=\"" + ink + "\" stroke=\"none\">\n" + figure.dots + "</g>\n";
    if (!figure.texts.empty())
        out += "<g font-family=\"sans-serif\" font-size=\"" + std::to_string(kTextSize) +
               "\" text-anchor=\"middle\" fill=\"" + ink + "\">\n" + figure.texts + "</g>\n";
    if (!figure.placed.empty())
        out += "<g font-family=\"monospace\" font-size=\"" + std::to_string(kPlaceTextSize) +
               "\" fill=\"" + ink + "\">\n" + figure.placed + "</g>\n";
    out += "</svg>\n";
    return out;
}

} // namespace

std::string chartFigure(const FigureOptions& options) {
    // Large, so on the heap rather than the stack.
    const auto chart = std::make_unique<ChartCells>();
    Figure figure;
    figure.extent = readCells(*chart);
    const FigureFlow flow = flowThroughCells(buildFlowGraph(chartGrid));
    drawCells(figure, *chart, flow);
    return svgDocument(figure, options);
}
