#include "chart/line_router.h"

#include "chart/cell_composition.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "chart/symbols.h"

#include <array>
#include <queue>
#include <string>
#include <vector>

namespace {

// Among routes as good, the one that first goes along the row, as a line always has.
constexpr Ports kPreferred[] = {kEast, kWest, kSouth, kNorth};
constexpr int kCorner = 1000; // a corner weighs more than any number of cells
constexpr int kUnreached = 1 << 30;

bool neighbours(FlowCell a, FlowCell b) {
    const int dc = a.column - b.column, dr = a.row - b.row;
    return dc * dc + dr * dr == 1;
}

const CellRecord* recordAt(const ChartGrid& chart, FlowCell c) {
    return onChart(c) ? cellAt(chart, c) : nullptr;
}

int arrowSide(int symbol) {
    for (const LineArrow& a : kLineArrows)
        if (a.symbol == symbol) return a.pointsTo;
    return 0;
}

// An end of the line to be laid.
struct LineEnd {
    enum Type { Empty, Node, Line } type = Empty;
    FlowCell cell{};
    Ports sides = 0; // where the line may leave or enter it
};

// The sides of a line piece at c that lead nowhere: no neighbour meets them.
Ports loose(const ChartGrid& chart, FlowCell c, Ports piece) {
    Ports sides = 0;
    for (Ports side : kSides) {
        if (!(piece & side)) continue;
        const CellRecord* next = recordAt(chart, step(c, side));
        const Ports facing = next ? cellPorts(next->symbol) : 0;
        if (!(facing & oppositeSide(side))) sides |= side;
    }
    return sides;
}

// A line meets a piece through a side it lacks, or completes one that leads nowhere. A
// join never replaces an arrow: it is made on the cell the arrow comes from.
LineEnd endAt(const ChartGrid& chart, FlowCell c) {
    for (int guard = 0; guard < kChartColumns * kChartRows; ++guard) {
        const CellRecord* cell = recordAt(chart, c);
        if (!cell) return {LineEnd::Empty, c, kNorth | kSouth | kWest | kEast};
        const Ports piece = portsOf(cell->symbol);
        if (!piece) return {LineEnd::Node, c, nodePorts(cell->symbol)};
        const int arrow = arrowSide(cell->symbol);
        if (!arrow)
            return {LineEnd::Line, c, static_cast<Ports>((~piece & 0x0F) | loose(chart, c, piece))};
        c = step(c, oppositeSide(static_cast<Ports>(arrow)));
        const CellRecord* behind = recordAt(chart, c);
        if (!behind || !portsOf(behind->symbol)) return {LineEnd::Line, c, 0};
    }
    return {LineEnd::Line, c, 0};
}

struct Router {
    LineEnd start, target;
    bool free[kChartColumns][kChartRows];
    std::array<int, 4> toGo[kChartColumns][kChartRows]; // by the heading a cell is entered

    bool isFree(FlowCell c) const { return onChart(c) && free[c.column][c.row]; }

    // The cost of the last move, from a cell entered heading h into the target heading
    // d; kUnreached where the target cannot be entered that way.
    int finish(FlowCell c, Ports h, Ports d, bool straightEnd) const {
        if (!(step(c, d) == target.cell) || !(target.sides & oppositeSide(d))) return kUnreached;
        if (h == d) return 0;
        return straightEnd ? kUnreached : kCorner;
    }

    // The cost from every cell and heading to the target, found backwards.
    void costsToGo(bool straightEnd) {
        using Item = std::pair<int, int>; // cost, state
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        for (int c = 0; c < kChartColumns; ++c)
            for (int r = 0; r < kChartRows; ++r)
                toGo[c][r].fill(kUnreached);
        auto state = [](FlowCell c, Ports h) {
            return (c.column * kChartRows + c.row) * 4 + sideIndex(h);
        };
        for (Ports d : kSides) {
            const FlowCell before = step(target.cell, oppositeSide(d));
            if (!isFree(before)) continue;
            for (Ports h : kSides) {
                if (h == oppositeSide(d)) continue;
                const int cost = finish(before, h, d, straightEnd);
                int& best = toGo[before.column][before.row][static_cast<std::size_t>(sideIndex(h))];
                if (cost < best) {
                    best = cost;
                    queue.push({cost, state(before, h)});
                }
            }
        }
        while (!queue.empty()) {
            const auto [cost, s] = queue.top();
            queue.pop();
            const FlowCell at{s / 4 / kChartRows, s / 4 % kChartRows};
            const Ports d = kSides[s % 4];
            if (cost != toGo[at.column][at.row][static_cast<std::size_t>(s % 4)]) continue;
            // A cell before `at`, entered heading h, moves on heading d into it.
            const FlowCell before = step(at, oppositeSide(d));
            if (!isFree(before)) continue;
            for (Ports h : kSides) {
                if (h == oppositeSide(d)) continue;
                const int next = cost + 1 + (h == d ? 0 : kCorner);
                int& best = toGo[before.column][before.row][static_cast<std::size_t>(sideIndex(h))];
                if (next < best) {
                    best = next;
                    queue.push({next, state(before, h)});
                }
            }
        }
    }

    int costAt(FlowCell c, Ports h) const {
        return isFree(c) ? toGo[c.column][c.row][static_cast<std::size_t>(sideIndex(h))]
                         : kUnreached;
    }

    // The cells between the ends and the heading of each move, the first out of the
    // start, the last into the target. Empty when there is no way.
    // Returns the route's cost, kUnreached when there is none.
    int route(bool straightEnd, std::vector<FlowCell>& cells, std::vector<Ports>& moves) {
        costsToGo(straightEnd);
        Ports first = 0;
        int best = kUnreached;
        for (Ports d : kPreferred) {
            if (!(start.sides & d)) continue;
            const int cost = costAt(step(start.cell, d), d);
            if (cost < best) {
                best = cost;
                first = d;
            }
        }
        if (!first) return kUnreached;
        bool visited[kChartColumns][kChartRows] = {};
        FlowCell at = step(start.cell, first);
        Ports heading = first;
        moves.push_back(first);
        for (;;) {
            cells.push_back(at);
            visited[at.column][at.row] = true;
            const int here = costAt(at, heading);
            Ports into = 0;
            for (Ports d : kSides)
                if (finish(at, heading, d, straightEnd) == here) into = d;
            if (into) {
                moves.push_back(into);
                return best;
            }
            Ports next = 0;
            Ports order[5] = {heading, kPreferred[0], kPreferred[1], kPreferred[2], kPreferred[3]};
            for (Ports d : order) {
                if (d == oppositeSide(heading)) continue;
                const FlowCell c = step(at, d);
                if (!isFree(c) || visited[c.column][c.row]) continue;
                if (costAt(c, d) + 1 + (d == heading ? 0 : kCorner) == here) {
                    next = d;
                    break;
                }
            }
            if (!next) return kUnreached;
            moves.push_back(next);
            at = step(at, next);
            heading = next;
        }
    }
};

struct Planned {
    FlowCell cell;
    int symbol;
    bool fresh;        // an empty cell that gets a record
    std::string label; // typed into its field
};

} // namespace

LineOutcome layLine(ChartGrid& chart, FlowCell from, FlowCell to, std::string_view label) {
    ++flowStatistics.lineRoutes;
    if (!onChart(from) || !onChart(to) || from == to || neighbours(from, to))
        return LineOutcome::NothingToLay;
    Router router;
    router.start = endAt(chart, from);
    router.target = endAt(chart, to);
    if (router.start.cell == router.target.cell ||
        neighbours(router.start.cell, router.target.cell))
        return LineOutcome::NothingToLay;
    if (router.start.type == LineEnd::Node && router.target.type == LineEnd::Node) {
        const FlowGraph graph = buildFlowGraph(chart);
        const int a = graph.nodeAt[router.start.cell];
        const int b = graph.nodeAt[router.target.cell];
        for (const FlowEdge& e : graph.edges)
            if (e.from == a && e.to == b) return LineOutcome::NothingToLay;
    }
    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r)
            router.free[c][r] = cellAt(chart, {c, r}) == nullptr;
    router.free[router.start.cell.column][router.start.cell.row] = false;
    router.free[router.target.cell.column][router.target.cell.row] = false;

    // Into a symbol or an empty cell the cell before the target holds the arrow, so it
    // must be straight; where that costs corners, the line turns into the target and the
    // arrow stands in its last straight cell.
    std::vector<FlowCell> cells, straightCells;
    std::vector<Ports> moves, straightMoves;
    const int turning = router.route(false, cells, moves);
    if (turning >= kUnreached) return LineOutcome::NoWay;
    if (router.target.type != LineEnd::Line) {
        const int straight = router.route(true, straightCells, straightMoves);
        if (straight < kUnreached && straight / kCorner <= turning / kCorner) {
            cells.swap(straightCells);
            moves.swap(straightMoves);
        }
    }

    std::vector<Planned> plan;
    if (router.start.type == LineEnd::Line) {
        const CellRecord& s = *recordAt(chart, router.start.cell);
        plan.push_back({router.start.cell,
                        pieceFor(static_cast<Ports>(portsOf(s.symbol) | moves.front())), false,
                        typedFieldText(s)});
    }
    const std::size_t n = cells.size();
    // The arrow: in the last cell before a symbol or an empty cell, or where that cell is
    // a corner, in the last straight cell of the route.
    std::size_t arrowAt = n;
    if (router.target.type != LineEnd::Line)
        for (std::size_t i = n; i-- > 0;)
            if (moves[i] == moves[i + 1]) {
                arrowAt = i;
                break;
            }
    for (std::size_t i = 0; i < n; ++i) {
        const int symbol =
            i == arrowAt ? arrowTowards(moves[i + 1])
                         : pieceFor(static_cast<Ports>(oppositeSide(moves[i]) | moves[i + 1]));
        plan.push_back({cells[i], symbol, true, i == 0 ? std::string(label) : std::string()});
    }
    if (router.target.type == LineEnd::Line) {
        const CellRecord& t = *recordAt(chart, router.target.cell);
        plan.push_back(
            {router.target.cell,
             pieceFor(static_cast<Ports>(portsOf(t.symbol) | oppositeSide(moves.back()))), false,
             typedFieldText(t)});
    }

    // Every record is had before any cell changes: a line is laid whole or not at all.
    std::vector<CellRecord*> records;
    for (std::size_t i = 0; i < n; ++i) {
        CellRecord* r = allocateCellRecord(chart);
        if (!r) {
            for (CellRecord* got : records)
                freeCellRecord(chart, got);
            return LineOutcome::NoMemory;
        }
        records.push_back(r);
    }
    for (const Planned& p : plan) {
        if (p.fresh) {
            CellRecord* r = records.back();
            records.pop_back();
            composeCell(*r, p.symbol, p.label);
            putCell(chart, p.cell, r);
        } else {
            composeCellOver(*cellAt(chart, p.cell), p.symbol, p.label);
        }
    }
    return LineOutcome::Laid;
}
