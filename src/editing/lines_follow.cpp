#include "editing/lines_follow.h"

#include "chart/cell_composition.h"
#include "chart/connector_placement.h"
#include "chart/flow_labels.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "chart/line_router.h"
#include "chart/scratch_chart.h"
#include "editing/cursor.h"
#include "editing/navigation.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "services/messages.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

bool isJoin(const FlowGraph& graph, FlowCell c) {
    return std::find(graph.joins.begin(), graph.joins.end(), c) != graph.joins.end();
}

// A line of the moved symbol: its own pieces up to the other symbol or to the tee or
// junction where it meets other lines.
struct OwnLine {
    std::vector<FlowCell> cells;    // from the symbol outwards
    std::vector<CellRecord> pieces; // what they held, to be put back
    FlowCell other{};               // the other symbol, or the join
    bool toJoin = false;
    // Cells of other lines into the far symbol (out of it, for a line into the moved
    // one) that this line may join instead, where it cannot be laid to its own end.
    std::vector<FlowCell> beyond;
    bool outgoing = false; // the flow leaves the moved symbol
    bool edge = false;     // a line between two symbols, not one to an empty cell
    std::string label;
};

bool dangles(const FlowGraph& graph, FlowCell c, Ports side) {
    return std::any_of(graph.dangling.begin(), graph.dangling.end(),
                       [&](const FlowDangling& d) { return d.cell == c && d.side == side; });
}

// A line from a side of the node that ends nowhere, in front of an empty cell: a line
// laid to a cell that is still empty, which it goes on leading to.
bool lineToAnEmptyCell(const ChartGrid& chart, const FlowGraph& graph, const FlowNode& node,
                       Ports side, OwnLine& line) {
    FlowCell at = step(node.cell, side);
    Ports entered = oppositeSide(side);
    int forward = 0, backward = 0;
    for (int guard = 0; guard < kChartCells; ++guard) {
        if (!onChart(at)) return false;
        const CellRecord* cell = cellAt(chart, at);
        const Ports piece = cell ? portsOf(cell->symbol) : 0;
        if (!(piece & entered) || portCount(piece) != 2) return false;
        line.cells.push_back(at);
        const Ports out = static_cast<Ports>(piece & ~entered);
        for (const LineArrow& arrow : kLineArrows)
            if (arrow.symbol == cell->symbol) ++(arrow.pointsTo == out ? forward : backward);
        if (dangles(graph, at, out)) {
            const FlowCell end = step(at, out);
            if (!onChart(end) || cellAt(chart, end)) return false;
            line.other = end;
            line.outgoing = forward >= backward;
            line.label = edgeLabel(chart, line.cells);
            return true;
        }
        at = step(at, out);
        entered = oppositeSide(out);
    }
    return false;
}

// The line of edge e from node n outwards, up to the other symbol or the first join.
OwnLine ownLineOf(const ChartGrid& chart, const FlowGraph& graph, const FlowEdge& e, int n) {
    OwnLine line;
    line.edge = true;
    line.outgoing = e.from == n;
    std::vector<FlowCell> cells = e.cells;
    if (!line.outgoing) std::reverse(cells.begin(), cells.end());
    line.other = graph.nodes[static_cast<std::size_t>(line.outgoing ? e.to : e.from)].cell;
    for (FlowCell c : cells) {
        if (line.toJoin) {
            line.beyond.push_back(c);
        } else if (isJoin(graph, c)) {
            line.other = c;
            line.toJoin = true;
        } else {
            line.cells.push_back(c);
        }
    }
    const int far = line.outgoing ? e.to : e.from;
    for (const FlowEdge& other : graph.edges) {
        if ((line.outgoing ? other.to : other.from) != far || other.from == n || other.to == n)
            continue;
        // Not the cell next to the far symbol: its arrow stays.
        if (line.outgoing)
            line.beyond.insert(line.beyond.end(), other.cells.begin(),
                               other.cells.end() - !other.cells.empty());
        else if (!other.cells.empty())
            line.beyond.insert(line.beyond.end(), other.cells.begin() + 1, other.cells.end());
    }
    line.label = edgeLabel(chart, line.cells);
    return line;
}

std::vector<OwnLine> linesOf(const ChartGrid& chart, const FlowGraph& graph, int n) {
    std::vector<OwnLine> lines;
    for (const FlowEdge& e : graph.edges) {
        if ((e.from == n) == (e.to == n)) continue; // not its edge, or a loop into itself
        OwnLine line = ownLineOf(chart, graph, e, n);
        const bool known = std::any_of(lines.begin(), lines.end(), [&](const OwnLine& other) {
            return other.other == line.other && other.cells == line.cells;
        });
        if (!known) lines.push_back(std::move(line));
    }
    const FlowNode& node = graph.nodes[static_cast<std::size_t>(n)];
    for (Ports side : kSides) {
        OwnLine line;
        if ((node.ports & side) && lineToAnEmptyCell(chart, graph, node, side, line))
            lines.push_back(std::move(line));
    }
    return lines;
}

// Takes a line's pieces off the chart, keeping what they held; its join loses the side
// the line met.
void takeOut(ChartGrid& chart, OwnLine& line, FlowCell symbol) {
    for (FlowCell c : line.cells) {
        line.pieces.push_back(*cellAt(chart, c));
        emptyCell(chart, c);
    }
    if (!line.toJoin) return;
    CellRecord* join = cellAt(chart, line.other);
    const FlowCell before = line.cells.empty() ? symbol : line.cells.back();
    const Ports left = static_cast<Ports>(portsOf(join->symbol) & ~sideTowards(line.other, before));
    if (portCount(left) >= 2) composeCellOver(*join, pieceFor(left), typedCellText(*join));
}

// Puts a line that could not be laid again back where it was; false when records ran
// short or a cell it held is taken.
bool putBack(ChartGrid& chart, const OwnLine& line) {
    for (std::size_t i = 0; i < line.cells.size(); ++i) {
        if (cellAt(chart, line.cells[i])) return false;
        CellRecord* r = allocateCellRecord(chart);
        if (!r) return false;
        *r = line.pieces[i];
        putCell(chart, line.cells[i], r);
    }
    return true;
}

int arrowPointing(int symbol) {
    for (const LineArrow& a : kLineArrows)
        if (a.symbol == symbol) return a.pointsTo;
    return 0;
}

// Joins the symbol at `at` to the line piece right below it by giving the piece the
// side that faces the symbol: a line of no cells out of the symbol's bottom, as a line
// leaves a symbol. False where the piece is not there, the symbol has no port there or
// the piece is an arrow or a join already.
bool joinByTouching(ChartGrid& chart, FlowCell at, FlowCell piece) {
    if (!(step(at, kSouth) == piece)) return false;
    CellRecord* p = cellAt(chart, piece);
    const CellRecord* s = cellAt(chart, at);
    const Ports side = sideTowards(piece, at);
    const Ports ports = p ? portsOf(p->symbol) : 0;
    if (!s || portCount(ports) != 2 || (ports & side) || arrowPointing(p->symbol) ||
        !(nodePorts(s->symbol) & oppositeSide(side)))
        return false;
    composeCellOver(*p, pieceFor(static_cast<Ports>(ports | side)), typedCellText(*p));
    return true;
}

// Lays the line again from the symbol at its new cell `at`: by the router, or for a line
// between symbols by a pair of connectors; a line to an empty cell that cannot be laid
// again stays where it was. False when the line is lost.
bool layAgain(ChartGrid& chart, const OwnLine& line, FlowCell at) {
    const FlowCell a = line.outgoing ? at : line.other, b = line.outgoing ? line.other : at;
    // A symbol moved into the empty cell its line led to: that line leads into it.
    if (a == b) return putBack(chart, line);
    // Moved next to the empty cell it led to, the symbol faces it with no line between.
    if (!line.edge && std::abs(a.column - b.column) + std::abs(a.row - b.row) == 1) return true;
    LineOutcome laid = layLine(chart, a, b, line.label);
    // A line may join other lines on their way to its far symbol instead, nearest first.
    std::vector<FlowCell> joins = line.beyond;
    std::stable_sort(joins.begin(), joins.end(), [&](FlowCell x, FlowCell y) {
        return std::abs(x.column - at.column) + std::abs(x.row - at.row) <
               std::abs(y.column - at.column) + std::abs(y.row - at.row);
    });
    for (std::size_t i = 0; laid == LineOutcome::NoWay && i < joins.size(); ++i) {
        if (!cellAt(chart, joins[i])) continue;
        // Only a line out of the symbol: one into it must end with its arrow.
        if (line.outgoing && line.label.empty() && joinByTouching(chart, at, joins[i])) return true;
        laid = line.outgoing ? layLine(chart, at, joins[i], line.label)
                             : layLine(chart, joins[i], at, line.label);
    }
    if (laid == LineOutcome::Laid || laid == LineOutcome::NothingToLay) return true;
    if (laid == LineOutcome::NoWay && line.edge &&
        placeConnectorPair(chart, a, b, line.label).outcome == ConnectorOutcome::Placed)
        return true;
    return !line.edge && putBack(chart, line);
}

// The outcome of work on a scratch chart that must hold the expected links, each line
// that ended with its arrow still ending so; a link lost is named as it was.
FollowResult judged(const ChartGrid& chart, const std::vector<FlowLink>& expected,
                    const std::vector<FlowLink>& was, const FlowBefore& before,
                    const CellShift& shift) {
    FollowResult result;
    result.kept = compareFlow(expected, flowLinks(buildFlowGraph(chart)));
    if (result.kept.lost) result.kept.link = was[static_cast<std::size_t>(result.kept.index)];
    if (result.kept.kept) {
        const std::vector<FlowLink> bare = linesThatLostTheirArrow(chart, before, shift);
        if (!bare.empty()) result.kept = {false, true, bare.front(), -1};
    }
    result.outcome = result.kept.kept ? FollowOutcome::Moved : FollowOutcome::Refused;
    return result;
}

// The symbol at `from` to `to` on the scratch chart with its lines; the result's
// outcome is Moved when the chart there keeps the flow whole.
FollowResult moveOnScratch(ChartGrid& chart, FlowCell from, FlowCell to) {
    const FlowBefore before = flowBefore(chart);
    const FlowGraph& graph = before.graph;
    const int n = graph.nodeAt[from];
    if (n < 0) return {};
    std::vector<OwnLine> lines = linesOf(chart, graph, n);
    const bool ownCell = std::any_of(lines.begin(), lines.end(), [&](const OwnLine& line) {
        return std::find(line.cells.begin(), line.cells.end(), to) != line.cells.end();
    });
    if (cellAt(chart, to) && !ownCell) return {};
    for (OwnLine& line : lines)
        takeOut(chart, line, from);
    moveCell(chart, from, to);
    std::vector<FlowLink> was;
    const CellShift shift{CellShift::Cell, from, to};
    const std::vector<FlowLink> expected = linksAfter(graph, shift, &was);
    bool allLaid = true;
    for (const OwnLine& line : lines)
        if (!(allLaid = layAgain(chart, line, to))) break;
    if (allLaid) layLostLinks(chart, before, shift, expected);
    return judged(chart, expected, was, before, shift);
}

// Writes the scratch chart's cells into the program's chart when the work there kept
// the flow.
FollowResult keepIfWhole(const ChartGrid& scratch, FollowResult result) {
    if (result.outcome == FollowOutcome::Moved && !writeCellsInto(scratch, chartGrid))
        result.outcome = FollowOutcome::NoMemory;
    return result;
}

// The straight pieces and arrows that run along the axis across a row (rows) or
// column: the vertical ones across a row.
bool alongAxis(int symbol, bool rows) {
    const Ports p = portsOf(symbol);
    return p == (rows ? (kNorth | kSouth) : (kWest | kEast));
}

// Gives the piece at c the symbol and the text of both.
void mergeInto(CellRecord& cell, int symbol, const std::string& more) {
    std::string text = typedCellText(cell);
    if (!more.empty()) text += (text.empty() ? "" : " ") + more;
    composeCellOver(cell, symbol, text);
}

// Before the row (or column) at `line` is deleted: an arrow in it that leads along a
// line across it goes to the straight piece before it, and a label in it to the piece
// before it (else after it), so the shortened line keeps its direction and its label.
void keepArrowsAndLabels(ChartGrid& chart, bool rows, int line) {
    const int across = rows ? kChartColumns : kChartRows;
    const Ports before = rows ? kNorth : kWest;
    for (int i = 0; i < across; ++i) {
        const FlowCell at = rows ? FlowCell{i, line} : FlowCell{line, i};
        const CellRecord* cell = cellAt(chart, at);
        if (!cell || !alongAxis(cell->symbol, rows)) continue;
        const Ports arrow = static_cast<Ports>(arrowPointing(cell->symbol));
        const std::string label = pieceLabel(*cell);
        const Ports behind = arrow ? oppositeSide(arrow) : before;
        for (Ports side : {behind, oppositeSide(behind)}) {
            const FlowCell next = step(at, side);
            CellRecord* n = onChart(next) ? cellAt(chart, next) : nullptr;
            if (!n || !alongAxis(n->symbol, rows) || arrowPointing(n->symbol)) continue;
            if (side != behind && !pieceLabel(*n).empty()) continue;
            mergeInto(*n, side == behind && arrow ? cell->symbol : n->symbol, label);
            break;
        }
    }
}

// After a row (or column) was inserted at `line`: each line that ran across it gets the
// straight piece that joins it again, or the arrow where the line goes on into a symbol
// (the arrow that stood before that symbol becoming a straight piece), so that the
// arrow stays in the cell before its symbol.
void joinAcrossInsertedLine(ChartGrid& chart, bool rows, int line) {
    const int across = rows ? kChartColumns : kChartRows;
    const Ports before = rows ? kNorth : kWest, after = rows ? kSouth : kEast;
    for (int i = 0; i < across; ++i) {
        const FlowCell at = rows ? FlowCell{i, line} : FlowCell{line, i};
        const FlowCell a = step(at, before), b = step(at, after);
        if (!onChart(a) || !onChart(b) || cellAt(chart, at)) continue;
        CellRecord* ra = cellAt(chart, a);
        CellRecord* rb = cellAt(chart, b);
        if (!ra || !rb) continue;
        const bool nodeA = !portsOf(ra->symbol), nodeB = !portsOf(rb->symbol);
        // Two symbols side by side were never joined by touching.
        if (!rows && nodeA && nodeB) continue;
        if (!(cellPorts(ra->symbol) & after) || !(cellPorts(rb->symbol) & before)) continue;
        CellRecord* piece = allocateCellRecord(chart);
        if (!piece) return;
        int symbol = pieceFor(static_cast<Ports>(before | after));
        if (nodeA && nodeB) symbol = arrowTowards(after);
        if (nodeB && arrowPointing(ra->symbol) == after) {
            symbol = ra->symbol;
            mergeInto(*ra, pieceFor(static_cast<Ports>(before | after)), {});
        }
        if (nodeA && arrowPointing(rb->symbol) == before) {
            symbol = rb->symbol;
            mergeInto(*rb, pieceFor(static_cast<Ports>(before | after)), {});
        }
        composeCell(*piece, symbol, {});
        putCell(chart, at, piece);
    }
}

} // namespace

FollowResult moveSymbolWithLines(FlowCell from, FlowCell to) {
    if (!onChart(from) || !onChart(to) || from == to) return {};
    const auto scratch = std::make_unique<ScratchChart>();
    copyChart(chartGrid, scratch->grid);
    return keepIfWhole(scratch->grid, moveOnScratch(scratch->grid, from, to));
}

FollowResult shiftLineWithLines(bool rows, int line, bool opened) {
    const auto scratch = std::make_unique<ScratchChart>();
    ChartGrid& chart = scratch->grid;
    copyChart(chartGrid, chart);
    const FlowBefore before = flowBefore(chart);
    const CellShift shift{opened ? CellShift::OpenLine : CellShift::CloseLine, {}, {}, rows, line};
    if (opened) {
        openLine(chart, rows, line);
        joinAcrossInsertedLine(chart, rows, line);
    } else {
        takeOffLinesOfClosedLine(chart, before.graph, shift);
        keepArrowsAndLabels(chart, rows, line);
        closeLine(chart, rows, line);
    }
    std::vector<FlowLink> was;
    const std::vector<FlowLink> expected = linksAfter(before.graph, shift, &was);
    layLostLinks(chart, before, shift, expected);
    return keepIfWhole(chart, judged(chart, expected, was, before, shift));
}

void tellWhyNotMoved(const FollowResult& result) {
    if (result.outcome == FollowOutcome::NoMemory) showMessage(msg::NoRoomForCells);
    if (result.outcome != FollowOutcome::Refused) return;
    showMessageNaming(result.kept.lost ? msg::LineNotKept : msg::LineWouldJoin,
                      linkName(result.kept.link));
}

int moveSymbolCommand(int side) {
    const FlowCell from{chartCursor.column, chartCursor.row};
    const FollowResult result = moveSymbolWithLines(from, step(from, static_cast<Ports>(side)));
    if (result.outcome != FollowOutcome::Moved) {
        tellWhyNotMoved(result);
        return 0;
    }
    transferMode.mode = kNoTransfer;
    switch (side) {
    case kNorth:
        cursorUp();
        break;
    case kSouth:
        cursorDown();
        break;
    case kWest:
        cursorLeft();
        break;
    default:
        cursorRight();
        break;
    }
    drawChart();
    return 1;
}
