#include "output/chart_figure.h"

#include "chart/cell_reading.h"
#include "chart/flow_graph.h"
#include "chart/flow_labels.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "chart/symbols.h"
#include "chart/word_lines.h"
#include "output/figure_document.h"
#include "output/figure_shapes.h"
#include "output/figure_text.h"
#include "output/line_art.h"
#include "output/port_stubs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kMargin = 20;
// The flow lines through a cell: upright through the middle of column 11, across
// through the middle of line 3, in characters of the window.
constexpr double kAxisColumn = 10.5;
constexpr double kPortLine = 2; // the line, counted from 0
constexpr double kCellPixelsWide = kCellWidth * kPixelsPerColumn;
constexpr double kCellPixelsHigh = kCellHeight * kPixelsPerLine;
constexpr int kLabelWidth = 16; // a label's lines on a piece without a field of its own

// Symbols that are lines themselves: their lines are what the user drew, all of them.
bool isLineSymbol(int symbol) {
    return portsOf(symbol) != 0;
}

// The place of window column x on window line y (both from 0) in a cell's window.
int windowIndex(int x, int y) {
    return y * kCellWidth + x;
}

enum class Role : unsigned char { None, Art, Text };

// The sides of each cell where a flow line crosses its border, and the pieces whose
// words are an edge's label (set with the edge, beside its line).
struct FigureFlow {
    CellMap<Ports> open;
    CellMap<bool> labelled;
};

// The occupied cells as read against the library, and what each character stands for.
struct ChartCells {
    CellMap<CellReading> cells;
    CellMap<Role[kCellWindowSize]> role;
    CellMap<bool> used;
};

// What each character stands for: typed text is the field's; of the rest, a run of
// characters that holds a letter, a digit or any other character that draws nothing is
// a word, shown as text, and every other drawing character is line art, whether or
// not the library's picture has it there. In a cell whose picture no library explains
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

// The occupied cells' rectangle, in cells, and the pixels of a place in it.
struct Frame {
    int firstColumn = 0, firstRow = 0, columns = 0, rows = 0;

    // The top-left corner of a cell, in pixels.
    ArtPoint origin(FlowCell cell) const {
        return {kMargin + (cell.column - firstColumn) * kCellPixelsWide,
                kMargin + (cell.row - firstRow) * kCellPixelsHigh};
    }
};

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
void joinStretchedSides(SvgPath& path, const FigureFlow& flow, FlowCell cell, const ArtScale& scale,
                        ArtPoint origin) {
    for (const FlowPort& port : kFlowPorts) {
        if (!port.dx || !(flow.open[cell] & port.side)) continue;
        const double border = port.dx < 0 ? 1 : kCellWidth + 1;
        const double moved = scale.stretch.apply(border);
        if (std::fabs(moved - border) < 0.01) continue;
        const double y = origin.y + (port.y + 0.5) * kPixelsPerLine;
        path.moveTo({origin.x + (moved - 1) * kPixelsPerColumn, y});
        path.lineTo({origin.x + (border - 1) * kPixelsPerColumn, y});
    }
}

// What a cell draws: its strokes, the outline a line meets it by (for a symbol), its
// arrow heads and its texts.
struct CellDrawing {
    SvgPath path;
    std::vector<std::vector<ArtPoint>> outline;
    std::vector<std::vector<ArtPoint>> heads;
    SvgPath dashed; // a comment's stub
    std::string texts;
};

// The characters of a cell that show as text in place, one element for each line; the
// words too unless `words` is false.
void addPlacedText(CellDrawing& drawing, const ChartCells& chart, FlowCell cell,
                   const ArtDrawing* art, const ArtGrid* grid, ArtPoint origin, bool words = true) {
    std::string lines[kCellHeight];
    auto put = [&](int x, int y, unsigned char c) {
        std::string& line = lines[y];
        if (static_cast<int>(line.size()) <= x) line.resize(static_cast<std::size_t>(x) + 1, '\0');
        line[static_cast<std::size_t>(x)] = static_cast<char>(c);
    };
    if (art)
        for (auto [x, y] : art->leftOver)
            put(x - 1, y - 1, grid->at(x, y));
    for (int i = 0; words && i < kCellWindowSize; ++i)
        if (chart.role[cell][i] == Role::Text)
            put(i % kCellWidth, i / kCellWidth, chart.cells[cell].glyph[i]);
    for (int y = 0; y < kCellHeight; ++y) {
        std::string& line = lines[y];
        const std::size_t from = line.find_first_not_of('\0');
        if (from == std::string::npos) continue;
        std::replace(line.begin(), line.end(), '\0', ' ');
        drawing.texts += placedLine(std::string_view(line).substr(from),
                                    origin.x + static_cast<double>(from) * kPixelsPerColumn,
                                    origin.y + y * kPixelsPerLine);
    }
}

// The point where port `port` crosses the border of a cell at origin, and the way in.
ArtPoint portPoint(const FlowPort& port, ArtPoint origin) {
    const double x = port.dx < 0 ? 0 : port.dx > 0 ? kCellPixelsWide : kAxisColumn * 10;
    const double y = port.dy < 0 ? 0 : port.dy > 0 ? kCellPixelsHigh : (kPortLine + 0.5) * 20;
    return {origin.x + x, origin.y + y};
}

// A symbol of the library, drawn from its shape: the outline, then a stub from the
// outline to each side a line crosses. The outline starts and ends where the flow line
// from above meets it, so the stub up from there needs no move of its own.
void drawShape(CellDrawing& drawing, const FigureShape& shape, const CellReading& reading,
               Ports open, ArtPoint origin) {
    drawShapeOutline(shape.outline, origin, drawing.path);
    drawing.outline = drawing.path.polylines();
    for (const FlowPort& port : kFlowPorts) {
        if (!(open & port.side)) continue;
        const ArtPoint border = portPoint(port, origin), in{-1.0 * port.dx, -1.0 * port.dy};
        const double reach = firstCrossing(drawing.outline, border, in, kCellPixelsWide);
        if (reach < 0.05) continue;
        SvgPath& path = shape.symbol == kAnnotationSymbol ? drawing.dashed : drawing.path;
        path.moveTo({border.x + in.x * reach, border.y + in.y * reach});
        path.lineTo(border);
    }
    drawing.texts =
        centredLines(reflowedText(reading), {origin.x + shape.textX, origin.y + shape.textY},
                     drawing.outline, (reading.fieldWidth + 1) * kPixelsPerColumn);
}

// A symbol traced from its characters (a picture no library explains, or one the shape
// table lacks), made symmetric about its flow line where it is drawn a little off it.
void traceSymbol(CellDrawing& drawing, const ChartCells& chart, const FigureFlow& flow,
                 FlowCell cell, ArtPoint origin) {
    const CellReading& reading = chart.cells[cell];
    ArtScale scale{kPixelsPerColumn,
                   kPixelsPerLine,
                   origin.x - kPixelsPerColumn,
                   origin.y - kPixelsPerLine,
                   {}};
    scale.stretch = symmetricStretch(chart, flow, cell, scale);
    ArtGrid grid(kFrameWidth, kFrameLines);
    frameArt(chart, flow, cell, false, grid);
    const ArtDrawing art = drawArt(grid, 1, 1, kCellWidth, kCellHeight, scale);
    drawing.path = art.path;
    drawing.outline = art.path.polylines();
    drawing.heads = art.heads;
    joinStretchedSides(drawing.path, flow, cell, scale, origin);
    const bool centred = scale.stretch.left != scale.stretch.right;
    const double centreX = centred ? kAxisColumn : reading.fieldX - 1 + reading.fieldWidth / 2.0;
    const double centreY = reading.fieldY - 1 + reading.fieldLines / 2.0;
    drawing.texts =
        centredLines(reflowedText(reading),
                     {origin.x + centreX * kPixelsPerColumn, origin.y + centreY * kPixelsPerLine},
                     drawing.outline, (reading.fieldWidth + 1) * kPixelsPerColumn);
    addPlacedText(drawing, chart, cell, &art, &grid, origin);
}

CellDrawing drawSymbol(const ChartCells& chart, const FigureFlow& flow, FlowCell cell,
                       ArtPoint origin) {
    CellDrawing drawing;
    const CellReading& reading = chart.cells[cell];
    const FigureShape* shape = figureShapeOf(cellAt(cell.column, cell.row)->symbol);
    if (!shape || reading.others > 0) {
        traceSymbol(drawing, chart, flow, cell, origin);
        return drawing;
    }
    drawShape(drawing, *shape, reading, flow.open[cell], origin);
    addPlacedText(drawing, chart, cell, nullptr, nullptr, origin);
    return drawing;
}

// A line piece: its strokes and arrow heads, and unless its words are an edge's label,
// its typed text on its field.
CellDrawing drawPiece(const ChartCells& chart, const FigureFlow& flow, FlowCell cell,
                      ArtPoint origin) {
    CellDrawing drawing;
    const ArtScale scale{kPixelsPerColumn,
                         kPixelsPerLine,
                         origin.x - kPixelsPerColumn,
                         origin.y - kPixelsPerLine,
                         {}};
    ArtGrid grid(kFrameWidth, kFrameLines);
    frameArt(chart, flow, cell, false, grid);
    const ArtDrawing art = drawArt(grid, 1, 1, kCellWidth, kCellHeight, scale);
    drawing.path = art.path;
    drawing.heads = art.heads;
    const CellReading& reading = chart.cells[cell];
    if (!flow.labelled[cell])
        drawing.texts = centredLines(
            reflowedText(reading),
            {origin.x + (reading.fieldX - 1 + reading.fieldWidth / 2.0) * kPixelsPerColumn,
             origin.y + (reading.fieldY - 1 + reading.fieldLines / 2.0) * kPixelsPerLine},
            {}, (reading.fieldWidth + 1) * kPixelsPerColumn);
    addPlacedText(drawing, chart, cell, &art, &grid, origin, !flow.labelled[cell]);
    return drawing;
}

constexpr double kHeadLength = 11;

// An arrow head that points out of its piece into a symbol beside it is moved along
// its line until its tip touches the symbol's outline.
void headsToOutline(CellDrawing& piece, FlowCell cell, const FlowGraph& graph,
                    const std::vector<CellDrawing>& symbols, ArtPoint origin) {
    for (std::vector<ArtPoint>& head : piece.heads) {
        const ArtPoint tip = head[0];
        const ArtPoint back{(head[1].x + head[2].x) / 2, (head[1].y + head[2].y) / 2};
        const ArtPoint way{(tip.x - back.x) / kHeadLength, (tip.y - back.y) / kHeadLength};
        const Ports side = way.x > 0.5    ? kEast
                           : way.x < -0.5 ? kWest
                           : way.y > 0.5  ? kSouth
                                          : kNorth;
        const FlowCell next = step(cell, side);
        if (!onChart(next) || graph.nodeAt[next] < 0) continue;
        // Only a head at the border it points across.
        const double border = side == kEast    ? origin.x + kCellPixelsWide - tip.x
                              : side == kWest  ? tip.x - origin.x
                              : side == kSouth ? origin.y + kCellPixelsHigh - tip.y
                                               : tip.y - origin.y;
        if (std::fabs(border) > kPixelsPerColumn) continue;
        const std::vector<std::vector<ArtPoint>>& outline =
            symbols[static_cast<std::size_t>(graph.nodeAt[next])].outline;
        const double reach = firstCrossing(outline, back, way, kCellPixelsWide);
        if (reach < 0) continue;
        const double shift = reach - kHeadLength;
        for (ArtPoint& corner : head)
            corner = {corner.x + way.x * shift, corner.y + way.y * shift};
        // The shaft runs on to where the head stood, at the border; from there the
        // symbol's stub leads on under the head.
        const double on = std::min(shift, kHeadLength);
        if (on > 0) {
            piece.path.moveTo(back);
            piece.path.lineTo({back.x + way.x * on, back.y + way.y * on});
        }
    }
}

// Reads every occupied cell and what each of its characters stands for.
Frame readCells(ChartCells& chart) {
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

// Where the flow graph's lines cross the cells' borders, and the pieces that hold its
// edges' labels.
FigureFlow flowThroughCells(const FlowGraph& graph) {
    FigureFlow flow;
    openSides(graph, flow.open);
    for (const FlowEdge& edge : graph.edges)
        for (const FlowCell cell : edge.labelCells)
            flow.labelled[cell] = true;
    return flow;
}

// The words of a piece's label in lines: as its field sets them where the field holds
// them all, else (words typed where another library's field was) in lines of its width.
std::vector<std::string> pieceLabelLines(const CellReading& reading, const CellRecord& piece) {
    const std::vector<std::string> lines = reflowedText(reading);
    const std::string words = pieceLabel(piece);
    auto letters = [](std::string text) {
        std::erase(text, ' ');
        return text;
    };
    std::string fielded;
    for (const std::string& line : lines)
        fielded += line;
    if (letters(fielded) == letters(words)) return lines;
    const int width = reading.fieldWidth > 0 ? reading.fieldWidth : kLabelWidth;
    return wordLines(words, static_cast<std::size_t>(width));
}

// An edge's label, on the pieces the graph read it from: each one's words beside the
// edge's line there, at the end the line comes in by, in lines as wide as its field.
std::string edgeLabelText(const FlowGraph& graph, const FlowEdge& edge, const ChartCells& chart,
                          const Frame& frame) {
    std::string texts;
    FlowCell previous = graph.nodes[static_cast<std::size_t>(edge.from)].cell;
    for (const FlowCell cell : edge.cells) {
        const Ports entry = sideTowards(cell, previous);
        previous = cell;
        if (std::find(edge.labelCells.begin(), edge.labelCells.end(), cell) ==
            edge.labelCells.end())
            continue;
        texts += labelLines(pieceLabelLines(chart.cells[cell], *cellAt(cell.column, cell.row)),
                            frame.origin(cell), entry);
    }
    return texts;
}

// A drawing's strokes, arrow heads and texts, added to its group.
void addToGroup(FigureGroup& group, const CellDrawing& drawing) {
    group.strokes.append(drawing.path);
    group.dashed.append(drawing.dashed);
    for (const std::vector<ArtPoint>& head : drawing.heads) {
        SvgPath triangle;
        triangle.moveTo(head[0]);
        triangle.lineTo(head[1]);
        triangle.lineTo(head[2]);
        triangle.close();
        group.marks += "<path class=\"head\" d=\"" + triangle.data() + "\"/>";
    }
    group.texts += drawing.texts;
}

// Each symbol's group, in reading order; `symbols` keeps their drawings, by node.
void symbolGroups(std::vector<FigureGroup>& groups, const ChartCells& chart, const FigureFlow& flow,
                  const FlowGraph& graph, const Frame& frame, std::vector<CellDrawing>& symbols) {
    for (const FlowNode& node : graph.nodes) {
        symbols.push_back(drawSymbol(chart, flow, node.cell, frame.origin(node.cell)));
        FigureGroup group{flowCellName(node.cell), figureClassOf(node.symbol)};
        addToGroup(group, symbols.back());
        groups.push_back(std::move(group));
    }
}

// A group for each edge, named after the symbols it joins ("B5-C8", then "B5-C8-2" for
// a second edge between them), of class edge (and comment for an annotation's).
std::vector<FigureGroup> edgeGroups(const FlowGraph& graph) {
    std::vector<FigureGroup> groups;
    for (const FlowEdge& edge : graph.edges) {
        std::string id = flowCellName(graph.nodes[static_cast<std::size_t>(edge.from)].cell) + "-" +
                         flowCellName(graph.nodes[static_cast<std::size_t>(edge.to)].cell);
        int same = 1;
        for (const FigureGroup& before : groups)
            same += before.id == id || before.id.starts_with(id + "-");
        if (same > 1) id += "-" + std::to_string(same);
        groups.push_back({id, isCommentEdge(graph, edge) ? "edge comment" : "edge"});
    }
    return groups;
}

constexpr double kDotRadius = 3.5; // where lines join

// The edge each line piece is drawn with: of the edges through it, the one of fewest
// pieces, so that where lines merge each edge keeps the pieces before the merge and
// the shortest the line on from it; -1 for a piece of no edge.
void pieceOwners(const FlowGraph& graph, CellMap<int>& owner) {
    owner.fill(-1);
    std::vector<std::size_t> order(graph.edges.size());
    for (std::size_t e = 0; e < order.size(); ++e)
        order[e] = e;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return graph.edges[a].cells.size() < graph.edges[b].cells.size();
    });
    for (const std::size_t e : order)
        for (const FlowCell cell : graph.edges[e].cells)
            if (owner[cell] < 0) owner[cell] = static_cast<int>(e);
}

// Every line piece in the group of its edge (above); one that leads to no symbol has a
// group of its own, of class line. A join's dot goes with its piece.
void pieceGroups(std::vector<FigureGroup>& groups, const ChartCells& chart, const FigureFlow& flow,
                 const FlowGraph& graph, const Frame& frame,
                 const std::vector<CellDrawing>& symbols) {
    CellMap<int> owner;
    pieceOwners(graph, owner);
    CellMap<bool> join;
    for (const FlowCell cell : graph.joins)
        join[cell] = true;
    std::vector<FigureGroup> edges = edgeGroups(graph), loose;
    for (std::size_t e = 0; e < edges.size(); ++e)
        edges[e].texts += edgeLabelText(graph, graph.edges[e], chart, frame);
    forEachCell([&](FlowCell cell) {
        if (!chart.used[cell] || graph.nodeAt[cell] >= 0) return;
        const ArtPoint origin = frame.origin(cell);
        CellDrawing drawing = drawPiece(chart, flow, cell, origin);
        headsToOutline(drawing, cell, graph, symbols, origin);
        if (owner[cell] < 0) loose.push_back({flowCellName(cell), "line"});
        FigureGroup& group =
            owner[cell] < 0 ? loose.back() : edges[static_cast<std::size_t>(owner[cell])];
        addToGroup(group, drawing);
        if (join[cell])
            group.marks += "<circle cx=\"" + svgNumber(origin.x + kAxisColumn * kPixelsPerColumn) +
                           "\" cy=\"" + svgNumber(origin.y + (kPortLine + 0.5) * kPixelsPerLine) +
                           "\" r=\"" + svgNumber(kDotRadius) + "\"/>";
    });
    for (std::vector<FigureGroup>* each : {&edges, &loose})
        for (FigureGroup& group : *each)
            if (!group.strokes.empty() || !group.marks.empty() || !group.texts.empty())
                groups.push_back(std::move(group));
}

} // namespace

std::string chartFigure(const FigureOptions& options) {
    // Large, so on the heap rather than the stack.
    const auto chart = std::make_unique<ChartCells>();
    const Frame frame = readCells(*chart);
    const FlowGraph graph = buildFlowGraph(chartGrid);
    const FigureFlow flow = flowThroughCells(graph);
    std::vector<FigureGroup> groups;
    std::vector<CellDrawing> symbols;
    symbolGroups(groups, *chart, flow, graph, frame, symbols);
    pieceGroups(groups, *chart, flow, graph, frame, symbols);
    const int width = 2 * kMargin + static_cast<int>(frame.columns * kCellPixelsWide);
    const int height = 2 * kMargin + static_cast<int>(frame.rows * kCellPixelsHigh);
    return figureDocument(groups,
                          {width, height, options.title, options.theme == FigureTheme::Dark});
}
