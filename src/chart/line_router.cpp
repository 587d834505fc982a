// The router: a breadth-first search over (cell, heading) states in order of distance,
// backwards from the target, gives every state its distance to target (its cells, and a
// bend cost for each change of heading that outweighs any number of cells); the route
// then walks from the start always on to the neighbour one move nearer. Into a symbol or
// an empty cell only a last move straight on counts, so that the arrow stands in the
// cell before the target pointing into it: of the routes that end straight, the one
// with the fewest corners, then the fewest cells. Two neighbours the flow does not go
// between yet (a symbol back up to the one stacked above it) get a line round, as any
// other two cells.
#include "chart/line_router.h"

#include "chart/cell_composition.h"
#include "chart/line_pieces.h"
#include "chart/symbols.h"

#include <array>
#include <queue>
#include <vector>

namespace {

// Among routes as good, the one that first goes along the row, as a line always has.
constexpr Ports kPreferred[] = {kEast, kWest, kSouth, kNorth};
constexpr int kBendCost = 1000; // a bend weighs more than any number of cells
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
    for (int guard = 0; guard < kChartCells; ++guard) {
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

// Whether the flow already goes from a cell to its neighbour: the one's side facing the
// other meets a side of the other, and where both are symbols they stand stacked with
// `a` above (two symbols side by side never join, and stacked ones join downwards).
bool joinedNeighbours(const ChartGrid& chart, FlowCell a, FlowCell b) {
    const CellRecord* ra = recordAt(chart, a);
    const CellRecord* rb = recordAt(chart, b);
    if (!ra || !rb) return false;
    const Ports side = sideTowards(a, b);
    if (!(cellPorts(ra->symbol) & side) || !(cellPorts(rb->symbol) & oppositeSide(side)))
        return false;
    return side == kSouth || portsOf(ra->symbol) || portsOf(rb->symbol);
}

// The two ends of a line asked for; NothingToLay where there is no line to lay between
// them: the same cell, or neighbours already joined.
LineOutcome findEnds(const ChartGrid& chart, FlowCell from, FlowCell to, LineEnd& start,
                     LineEnd& target) {
    ++flowStatistics.lineRoutes;
    if (!onChart(from) || !onChart(to) || from == to ||
        (neighbours(from, to) && joinedNeighbours(chart, from, to)))
        return LineOutcome::NothingToLay;
    start = endAt(chart, from);
    target = endAt(chart, to);
    if (start.cell == target.cell ||
        (neighbours(start.cell, target.cell) && joinedNeighbours(chart, start.cell, target.cell)))
        return LineOutcome::NothingToLay;
    return LineOutcome::Laid;
}

// The route's cells between the ends and the heading of each move, the first out of the
// start, the last into the target.
struct Route {
    std::vector<FlowCell> cells;
    std::vector<Ports> moves;
    int cost = kUnreached;
};

// The states waiting in the search, in order of distance. A move adds a cell, straight
// on, or a cell and a bend; the states reached each way come in the order of the
// distances they were reached from, so a queue for each way, both in order, gives the
// least waiting at the front of one of them.
struct DistanceQueue {
    std::queue<std::pair<int, int>> ways[2]; // distance and state: straight on, by a bend

    void push(int distance, int state, bool bend) { ways[bend].push({distance, state}); }
    // A state of the least distance waiting; false when none is.
    bool pop(int& distance, int& state) {
        if (ways[0].empty() && ways[1].empty()) return false;
        const bool bend =
            ways[0].empty() || (!ways[1].empty() && ways[1].front().first < ways[0].front().first);
        distance = ways[bend].front().first;
        state = ways[bend].front().second;
        ways[bend].pop();
        return true;
    }
};

struct Router {
    LineEnd start, target;
    CellMap<bool> free;
    CellMap<std::array<int, 4>> toTarget; // by the heading a cell is entered

    bool isFree(FlowCell c) const { return onChart(c) && free[c]; }

    // The cost of the last move, from a cell entered heading h into the target heading
    // d; kUnreached where the target cannot be entered that way.
    int finish(FlowCell c, Ports h, Ports d, bool straightEnd) const {
        if (!(step(c, d) == target.cell) || !(target.sides & oppositeSide(d))) return kUnreached;
        if (h == d) return 0;
        return straightEnd ? kUnreached : kBendCost;
    }

    int distanceAt(FlowCell c, Ports h) const {
        return isFree(c) ? toTarget[c][static_cast<std::size_t>(sideIndex(h))] : kUnreached;
    }

    // The distance to target from every free cell and heading, found backwards.
    void distanceToTarget(bool straightEnd) {
        DistanceQueue queue;
        toTarget.fill({kUnreached, kUnreached, kUnreached, kUnreached});
        auto state = [](FlowCell c, Ports h) {
            return (c.column * kChartRows + c.row) * 4 + sideIndex(h);
        };
        // A cell before `at`, entered heading h, moves on heading d into it.
        auto reach = [&](FlowCell at, Ports d, auto cost) {
            const FlowCell before = step(at, oppositeSide(d));
            if (!isFree(before)) return;
            for (Ports h : kSides) {
                if (h == oppositeSide(d)) continue;
                const int distance = cost(before, h);
                int& best = toTarget[before][static_cast<std::size_t>(sideIndex(h))];
                if (distance < best) {
                    best = distance;
                    queue.push(distance, state(before, h), h != d);
                }
            }
        };
        for (Ports d : kSides)
            reach(target.cell, d,
                  [&](FlowCell c, Ports h) { return finish(c, h, d, straightEnd); });
        int distance, s;
        while (queue.pop(distance, s)) {
            const FlowCell at{s / 4 / kChartRows, s / 4 % kChartRows};
            const Ports d = kSides[s % 4];
            if (distance != toTarget[at][static_cast<std::size_t>(s % 4)]) continue;
            reach(at, d,
                  [&](FlowCell, Ports h) { return distance + 1 + (h == d ? 0 : kBendCost); });
        }
    }

    // The move out of the start that leads to the target soonest, or 0.
    Ports firstMove(int& best) const {
        Ports first = 0;
        best = kUnreached;
        for (Ports d : kPreferred) {
            if (!(start.sides & d)) continue;
            const int distance = distanceAt(step(start.cell, d), d);
            if (distance < best) {
                best = distance;
                first = d;
            }
        }
        return first;
    }

    // The next move from `at`, entered heading `heading`, one move nearer the target:
    // straight on where that is as near, else the preferred way; 0 when none is.
    Ports nextMove(FlowCell at, Ports heading, const CellMap<bool>& visited) const {
        const int here = distanceAt(at, heading);
        const Ports order[5] = {heading, kPreferred[0], kPreferred[1], kPreferred[2],
                                kPreferred[3]};
        for (Ports d : order) {
            if (d == oppositeSide(heading)) continue;
            const FlowCell c = step(at, d);
            if (!isFree(c) || visited[c]) continue;
            if (distanceAt(c, d) + 1 + (d == heading ? 0 : kBendCost) == here) return d;
        }
        return 0;
    }

    // The route with the fewest bends, then cells; its cost is kUnreached when there is
    // none.
    Route route(bool straightEnd) {
        distanceToTarget(straightEnd);
        Route out;
        int best;
        const Ports first = firstMove(best);
        if (!first) return out;
        CellMap<bool> visited;
        FlowCell at = step(start.cell, first);
        Ports heading = first;
        out.moves.push_back(first);
        for (;;) {
            out.cells.push_back(at);
            visited[at] = true;
            const int here = distanceAt(at, heading);
            Ports into = 0;
            for (Ports d : kSides)
                if (finish(at, heading, d, straightEnd) == here) into = d;
            if (into) {
                out.moves.push_back(into);
                out.cost = best;
                return out;
            }
            const Ports next = nextMove(at, heading, visited);
            if (!next) return out;
            out.moves.push_back(next);
            at = step(at, next);
            heading = next;
        }
    }

    // Into a symbol or an empty cell the line ends straight, so that the cell before the
    // target holds the arrow pointing into it; onto another line it may turn into the
    // join. FewerCornersFirst takes a route that turns into the target where every one
    // that ends straight has more corners.
    Route bestRoute(LineEnding ending) {
        if (target.type == LineEnd::Line) return route(false);
        if (ending == LineEnding::Straight) return route(true);
        Route turning = route(false);
        if (turning.cost >= kUnreached) return turning;
        // A route that already ends straight is the one routed to end so: along it the
        // two distances agree, and off it the straight one is never less.
        const std::size_t last = turning.moves.size() - 1;
        if (turning.moves[last] == turning.moves[last - 1]) return turning;
        Route straight = route(true);
        if (straight.cost < kUnreached && straight.cost / kBendCost <= turning.cost / kBendCost)
            return straight;
        return turning;
    }
};

// The pieces of a route from start to target: a start or target on a line gets the side
// the route meets it by, and the arrow goes in the last cell before a symbol or an empty
// cell (on a route that turns into it, in its last straight cell).
void planCells(const ChartGrid& chart, const Router& router, const Route& route,
               std::string_view label, LinePlan& plan) {
    const std::vector<Ports>& moves = route.moves;
    if (router.start.type == LineEnd::Line) {
        const CellRecord& s = *recordAt(chart, router.start.cell);
        plan.cells.push_back({router.start.cell,
                              pieceFor(static_cast<Ports>(portsOf(s.symbol) | moves.front())),
                              false, typedCellText(s), s});
    }
    const std::size_t n = route.cells.size();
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
        plan.cells.push_back(
            {route.cells[i], symbol, true, i == 0 ? std::string(label) : std::string(), {}});
    }
    if (router.target.type == LineEnd::Line) {
        const CellRecord& t = *recordAt(chart, router.target.cell);
        plan.cells.push_back(
            {router.target.cell,
             pieceFor(static_cast<Ports>(portsOf(t.symbol) | oppositeSide(moves.back()))), false,
             typedCellText(t), t});
    }
}

LineOutcome planBetween(const ChartGrid& chart, const LineEnd& start, const LineEnd& target,
                        std::string_view label, LinePlan& plan, LineEnding ending) {
    Router router;
    router.start = start;
    router.target = target;
    forEachCell([&](FlowCell c) { router.free[c] = cellAt(chart, c) == nullptr; });
    router.free[start.cell] = false;
    router.free[target.cell] = false;
    const Route route = router.bestRoute(ending);
    if (route.cost >= kUnreached) return LineOutcome::NoWay;
    plan.cells.clear();
    planCells(chart, router, route, label, plan);
    return LineOutcome::Laid;
}

// Whether the graph joins the symbols at the ends by an edge from start to target.
bool alreadyJoined(const FlowGraph& graph, const LineEnd& start, const LineEnd& target) {
    if (start.type != LineEnd::Node || target.type != LineEnd::Node) return false;
    for (const FlowEdge& e : graph.edges)
        if (e.from == graph.nodeAt[start.cell] && e.to == graph.nodeAt[target.cell]) return true;
    return false;
}

} // namespace

LineOutcome planLine(const ChartGrid& chart, FlowCell from, FlowCell to, std::string_view label,
                     LinePlan& plan, const FlowGraph* graph, LineEnding ending) {
    LineEnd start, target;
    const LineOutcome ends = findEnds(chart, from, to, start, target);
    if (ends != LineOutcome::Laid) return ends;
    if (graph && alreadyJoined(*graph, start, target)) return LineOutcome::NothingToLay;
    return planBetween(chart, start, target, label, plan, ending);
}

LineOutcome commitLine(ChartGrid& chart, const LinePlan& plan) {
    std::vector<CellRecord*> records;
    for (const PlannedCell& p : plan.cells) {
        if (!p.fresh) continue;
        CellRecord* r = allocateCellRecord(chart);
        if (!r) {
            for (CellRecord* got : records)
                freeCellRecord(chart, got);
            return LineOutcome::NoMemory;
        }
        records.push_back(r);
    }
    for (const PlannedCell& p : plan.cells) {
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

void takeBackLine(ChartGrid& chart, const LinePlan& plan) {
    for (const PlannedCell& p : plan.cells) {
        if (p.fresh)
            emptyCell(chart, p.cell);
        else
            *cellAt(chart, p.cell) = p.before;
    }
}

LineOutcome layLine(ChartGrid& chart, FlowCell from, FlowCell to, std::string_view label) {
    LineEnd start, target;
    const LineOutcome ends = findEnds(chart, from, to, start, target);
    if (ends != LineOutcome::Laid) return ends;
    if (start.type == LineEnd::Node && target.type == LineEnd::Node &&
        alreadyJoined(buildFlowGraph(chart), start, target))
        return LineOutcome::NothingToLay;
    LinePlan plan;
    const LineOutcome planned =
        planBetween(chart, start, target, label, plan, LineEnding::Straight);
    return planned == LineOutcome::Laid ? commitLine(chart, plan) : planned;
}
