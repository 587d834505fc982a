#include "editing/lines_follow.h"

#include "chart/cell_composition.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "chart/line_router.h"
#include "editing/cursor.h"
#include "editing/navigation.h"
#include "editing/transfer_mode.h"
#include "editing/view.h"
#include "services/messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool isJoin(const FlowGraph& graph, FlowCell c) {
    return std::find(graph.joins.begin(), graph.joins.end(), c) != graph.joins.end();
}

// A line of the moved symbol: its own pieces up to the other symbol or to the tee or
// junction where it meets other lines.
struct OwnLine {
    std::vector<FlowCell> cells; // from the symbol outwards
    FlowCell other{};            // the other symbol, or the join
    bool toJoin = false;
    bool outgoing = false; // the flow leaves the moved symbol
    std::string label;
};

std::string labelOf(const std::vector<FlowCell>& cells) {
    std::string label;
    for (FlowCell c : cells) {
        const std::string typed = typedFieldText(*cellAt(c.column, c.row));
        const auto first = typed.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        if (!label.empty()) label += ' ';
        label += typed.substr(first);
    }
    return label;
}

bool dangles(const FlowGraph& graph, FlowCell c, Ports side) {
    return std::any_of(graph.dangling.begin(), graph.dangling.end(),
                       [&](const FlowDangling& d) { return d.cell == c && d.side == side; });
}

// A line from a side of the node that ends nowhere, in front of an empty cell: a line
// laid to a cell that is still empty, which it goes on leading to.
bool lineToAnEmptyCell(const FlowGraph& graph, const FlowNode& node, Ports side, OwnLine& line) {
    FlowCell at = step(node.cell, side);
    Ports entered = oppositeSide(side);
    int forward = 0, backward = 0;
    for (int guard = 0; guard < kChartColumns * kChartRows; ++guard) {
        if (!onChart(at)) return false;
        const CellRecord* cell = cellAt(at.column, at.row);
        const Ports piece = cell ? portsOf(cell->symbol) : 0;
        if (!(piece & entered) || portCount(piece) != 2) return false;
        line.cells.push_back(at);
        const Ports out = static_cast<Ports>(piece & ~entered);
        for (const LineArrow& arrow : kLineArrows)
            if (arrow.symbol == cell->symbol) ++(arrow.pointsTo == out ? forward : backward);
        if (dangles(graph, at, out)) {
            const FlowCell end = step(at, out);
            if (!onChart(end) || cellAt(end.column, end.row)) return false;
            line.other = end;
            line.outgoing = forward >= backward;
            line.label = labelOf(line.cells);
            return true;
        }
        at = step(at, out);
        entered = oppositeSide(out);
    }
    return false;
}

std::vector<OwnLine> linesOf(const FlowGraph& graph, int n) {
    std::vector<OwnLine> lines;
    for (const FlowEdge& e : graph.edges) {
        if ((e.from == n) == (e.to == n)) continue; // not its edge, or a loop into itself
        OwnLine line;
        line.outgoing = e.from == n;
        std::vector<FlowCell> cells = e.cells;
        if (!line.outgoing) std::reverse(cells.begin(), cells.end());
        const FlowNode& far = graph.nodes[static_cast<std::size_t>(line.outgoing ? e.to : e.from)];
        line.other = far.cell;
        for (FlowCell c : cells) {
            if (isJoin(graph, c)) {
                line.other = c;
                line.toJoin = true;
                break;
            }
            line.cells.push_back(c);
        }
        const bool known = std::any_of(lines.begin(), lines.end(), [&](const OwnLine& other) {
            return other.other == line.other && other.cells == line.cells;
        });
        if (known) continue;
        line.label = labelOf(line.cells);
        lines.push_back(std::move(line));
    }
    const FlowNode& node = graph.nodes[static_cast<std::size_t>(n)];
    for (Ports side : kSides) {
        OwnLine line;
        if ((node.ports & side) && lineToAnEmptyCell(graph, node, side, line))
            lines.push_back(std::move(line));
    }
    return lines;
}

// A line's pieces taken out of the chart, kept to be put back.
struct Taken {
    FlowCell cell;
    CellRecord* record;
};

bool stackedOrJoined(FlowCell a, FlowCell b) {
    return a.column == b.column && (a.row - b.row == 1 || b.row - a.row == 1);
}

} // namespace

FollowOutcome moveSymbolWithLines(FlowCell from, FlowCell to) {
    if (!onChart(from) || !onChart(to) || from == to) return FollowOutcome::NotMoved;
    const FlowGraph graph = buildFlowGraph(chartGrid);
    const int n = graph.nodeAt[from];
    if (n < 0) return FollowOutcome::NotMoved;
    std::vector<OwnLine> lines = linesOf(graph, n);
    bool ownCell = false;
    for (const OwnLine& line : lines)
        ownCell =
            ownCell || std::find(line.cells.begin(), line.cells.end(), to) != line.cells.end();
    if (cellAt(to.column, to.row) && !ownCell) return FollowOutcome::NotMoved;

    // Every line comes out first, each join losing the side it met.
    std::vector<std::vector<Taken>> taken(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const OwnLine& line = lines[k];
        for (FlowCell c : line.cells)
            taken[k].push_back({c, takeCell(c.column, c.row)});
        if (!line.toJoin) continue;
        CellRecord* join = cellAt(line.other.column, line.other.row);
        const FlowCell before = line.cells.empty() ? from : line.cells.back();
        const Ports left =
            static_cast<Ports>(portsOf(join->symbol) & ~sideTowards(line.other, before));
        if (portCount(left) >= 2) composeCellOver(*join, pieceFor(left), typedFieldText(*join));
    }
    moveCell(from.column, from.row, to.column, to.row);

    bool allLaid = true;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const OwnLine& line = lines[k];
        const FlowCell a = line.outgoing ? to : line.other, b = line.outgoing ? line.other : to;
        // A symbol moved into the empty cell its line led to: that line leads into it.
        const LineOutcome laid = a == b ? LineOutcome::NoWay : layLine(chartGrid, a, b, line.label);
        const bool joined = laid == LineOutcome::Laid ||
                            (laid == LineOutcome::NothingToLay && stackedOrJoined(a, b));
        if (joined) {
            for (const Taken& t : taken[k])
                freeCellRecord(t.record);
            continue;
        }
        allLaid = allLaid && a == b;
        for (const Taken& t : taken[k]) {
            if (cellAt(t.cell.column, t.cell.row))
                freeCellRecord(t.record);
            else
                putCell(t.cell.column, t.cell.row, t.record);
        }
        // The join takes back the side its line meets again.
        if (line.toJoin && !line.cells.empty()) {
            CellRecord* join = cellAt(line.other.column, line.other.row);
            const Ports sides = static_cast<Ports>(portsOf(join->symbol) |
                                                   sideTowards(line.other, line.cells.back()));
            composeCellOver(*join, pieceFor(sides), typedFieldText(*join));
        }
    }
    return allLaid ? FollowOutcome::Moved : FollowOutcome::LinesKept;
}

int moveSymbolCommand(int side) {
    const FlowCell from{chartCursor.column, chartCursor.row};
    const FlowCell to = step(from, static_cast<Ports>(side));
    const FollowOutcome outcome = moveSymbolWithLines(from, to);
    if (outcome == FollowOutcome::NotMoved) return 0;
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
    if (outcome == FollowOutcome::LinesKept) showMessage(msg::NoWayForLine);
    return 1;
}

void joinAcrossInsertedLine(bool rows, int line) {
    const int across = rows ? kChartColumns : kChartRows;
    const Ports before = rows ? kNorth : kWest, after = rows ? kSouth : kEast;
    for (int i = 0; i < across; ++i) {
        const FlowCell at = rows ? FlowCell{i, line} : FlowCell{line, i};
        const FlowCell a = step(at, before), b = step(at, after);
        if (!onChart(a) || !onChart(b) || cellAt(at.column, at.row)) continue;
        const CellRecord* ra = cellAt(a.column, a.row);
        const CellRecord* rb = cellAt(b.column, b.row);
        if (!ra || !rb) continue;
        const Ports pa = cellPorts(ra->symbol);
        const Ports pb = cellPorts(rb->symbol);
        // Two symbols side by side were never joined by touching.
        if (!rows && !portsOf(ra->symbol) && !portsOf(rb->symbol)) continue;
        if (!(pa & after) || !(pb & before)) continue;
        CellRecord* piece = allocateCellRecord();
        if (!piece) return;
        composeCell(*piece, pieceFor(static_cast<Ports>(before | after)), {});
        putCell(at.column, at.row, piece);
    }
}

void keepArrowsOfDeletedLine(bool rows, int line) {
    const int across = rows ? kChartColumns : kChartRows;
    for (int i = 0; i < across; ++i) {
        const FlowCell at = rows ? FlowCell{i, line} : FlowCell{line, i};
        const CellRecord* cell = cellAt(at.column, at.row);
        if (!cell) continue;
        for (const LineArrow& arrow : kLineArrows) {
            if (arrow.symbol != cell->symbol) continue;
            // Only an arrow along a line across the deleted line.
            if ((arrow.pointsTo == kNorth || arrow.pointsTo == kSouth) != rows) continue;
            const FlowCell behind = step(at, oppositeSide(arrow.pointsTo));
            if (!onChart(behind)) continue;
            CellRecord* b = cellAt(behind.column, behind.row);
            if (!b || b->symbol != pieceFor(straightThrough(arrow.pointsTo))) continue;
            composeCellOver(*b, arrow.symbol, typedFieldText(*b));
        }
    }
}
