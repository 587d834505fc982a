#include "flowchart/layout.h"

#include "chart/cell_composition.h"
#include "chart/flow_cells.h"
#include "chart/grid.h"
#include "chart/line_pieces.h"
#include "chart/line_router.h"
#include "chart/scratch_chart.h"
#include "flowchart/flowed_text.h"
#include "flowchart/placement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <tuple>

namespace {

// The cells of other lines an edge tries to join or branch from, nearest first: more
// seldom find a way the first did not and cost a route each.
constexpr std::size_t kMostJoins = 32;

std::string edgeName(const FlowDescription& d, const DescribedEdge& e) {
    return d.nodes[e.from].id + (e.arrow ? " --> " : " --- ") + d.nodes[e.to].id;
}

struct Laying {
    std::vector<std::string> problems;
    int failures = 0; // nodes left out and edges not laid
};

bool placed(FlowCell c) {
    return c.column >= 0;
}

// The cells of the lines already laid into (or out of) the node at cell: places where
// another line may join them. The cell next to the node is left out, so that an arrow
// pointing at it stays, and so is a labelled line's first cell, which must stay its own
// for the label.
std::vector<FlowCell> lineCells(const FlowGraph& graph, FlowCell cell, bool into) {
    std::vector<FlowCell> cells;
    const int node = graph.nodeAt[cell];
    if (node < 0) return cells;
    for (const FlowEdge& e : graph.edges) {
        if ((into ? e.to : e.from) != node || e.cells.empty()) continue;
        std::vector<FlowCell> line = e.cells;
        if (into) {
            line.pop_back();
            if (!e.label.empty() && !line.empty()) line.erase(line.begin());
            std::reverse(line.begin(), line.end());
        }
        cells.insert(cells.end(), line.begin(), line.end());
    }
    return cells;
}

// The side of the node at `at` that the line just laid meets with a cell it filled, and
// the piece there; {0, 0} when none does.
std::pair<Ports, int> newLineAt(const LinePlan& line, FlowCell at) {
    for (Ports side : kSides) {
        const FlowCell next = step(at, side);
        for (const PlannedCell& p : line.cells)
            if (p.fresh && p.cell == next && (portsOf(p.symbol) & oppositeSide(side)))
                return {side, p.symbol};
    }
    return {0, 0};
}

// Whether a line just laid from a to b for the edge from `from` down or up to `to` is
// one to take only when nothing better is found: it turns into its target at a bend,
// or, going down, enters its target from below or leaves its source upwards, taking the
// side the target's own lines out (or the source's lines in) need.
bool poorLine(const LinePlan& line, FlowCell a, FlowCell b, FlowCell from, FlowCell to) {
    const bool down = to.row > from.row;
    if (b == to) {
        const auto [side, piece] = newLineAt(line, to);
        if (side && piece != arrowTowards(oppositeSide(side))) return true;
        if (down && side == kSouth) return true;
    }
    return a == from && down && newLineAt(line, from).first == kNorth;
}

// Whether the chart's edges are exactly those expected, as pairs of graph nodes: a
// line that joins or branches from another must not connect what no edge connects.
bool holdsOnly(const ChartGrid& chart, const std::vector<std::pair<FlowCell, FlowCell>>& expected) {
    const FlowGraph g = buildFlowGraph(chart);
    std::vector<std::pair<int, int>> want, have;
    for (const auto& [a, b] : expected)
        want.push_back({g.nodeAt[a], g.nodeAt[b]});
    for (const FlowEdge& e : g.edges)
        have.push_back({e.from, e.to});
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    return want == have;
}

// Lays the edge from one node to another: straight between them where a way is free,
// else joining a line into the target or branching from a line out of the source, each
// try kept only when the chart then holds the edges laid so far and this one; a try not
// kept is taken back.
LineOutcome layEdge(ChartGrid& chart, FlowCell from, FlowCell to, const std::string& label,
                    std::vector<std::pair<FlowCell, FlowCell>>& laidSoFar) {
    laidSoFar.push_back({from, to});
    const FlowGraph graph = buildFlowGraph(chart);
    const std::vector<FlowCell> joins = lineCells(graph, to, true);
    const std::vector<FlowCell> branches = lineCells(graph, from, false);
    std::vector<std::pair<FlowCell, FlowCell>> tries = {{from, to}};
    for (std::size_t i = 0; i < joins.size() && i < kMostJoins; ++i)
        tries.push_back({from, joins[i]});
    for (std::size_t i = 0; i < branches.size() && i < kMostJoins; ++i)
        tries.push_back({branches[i], to});
    LineOutcome last = LineOutcome::NoWay;
    LinePlan fallback; // the first try laid that poorLine finds poor
    bool fallbackFound = false;
    for (const auto& [a, b] : tries) {
        // Every try not kept is taken back, so the graph read first stays the chart's.
        LinePlan plan;
        last = planLine(chart, a, b, label, plan, &graph);
        if (last == LineOutcome::Laid) last = commitLine(chart, plan);
        if (last == LineOutcome::NoMemory) break;
        if (last != LineOutcome::Laid) continue;
        if (holdsOnly(chart, laidSoFar)) {
            if (!poorLine(plan, a, b, from, to)) return last;
            if (!fallbackFound) {
                fallback = plan;
                fallbackFound = true;
            }
        }
        takeBackLine(chart, plan);
        last = LineOutcome::NoWay;
    }
    if (last != LineOutcome::NoMemory && fallbackFound &&
        commitLine(chart, fallback) == LineOutcome::Laid)
        return LineOutcome::Laid;
    laidSoFar.pop_back();
    return last;
}

// The edges of the graph matched to the described ones, an exact label first: -1 for
// a described edge the chart does not hold.
std::vector<int> matchEdges(const FlowDescription& d, const FlowchartPlacement& p,
                            const FlowGraph& g) {
    std::vector<int> match(d.edges.size(), -1);
    std::vector<bool> taken(g.edges.size(), false);
    for (bool exact : {true, false})
        for (std::size_t e = 0; e < d.edges.size(); ++e) {
            const FlowCell from = p.cells[d.edges[e].from], to = p.cells[d.edges[e].to];
            if (match[e] >= 0 || !placed(from) || !placed(to)) continue;
            const int a = g.nodeAt[from], b = g.nodeAt[to];
            for (std::size_t k = 0; k < g.edges.size() && match[e] < 0; ++k)
                if (!taken[k] && g.edges[k].from == a && g.edges[k].to == b &&
                    (!exact || g.edges[k].label == d.edges[e].label)) {
                    taken[k] = true;
                    match[e] = static_cast<int>(k);
                }
        }
    return match;
}

// A branch shares the cells of a line up to where it leaves it, and with them the
// label typed on its first piece: labels on shared cells move to a cell only their own
// edge passes. Then each described edge is looked for in the chart.
void settleLabels(ChartGrid& chart, const FlowDescription& d, const FlowchartPlacement& p,
                  const std::vector<bool>& laid, Laying& out) {
    FlowGraph g = buildFlowGraph(chart);
    std::map<std::pair<int, int>, int> uses;
    for (const FlowEdge& e : g.edges)
        for (FlowCell c : e.cells)
            ++uses[{c.column, c.row}];
    bool cleared = false;
    for (const auto& [at, count] : uses) {
        CellRecord* cell = cellAt(chart, {at.first, at.second});
        if (count < 2 || !cell || typedFieldText(*cell).empty()) continue;
        composeCell(*cell, cell->symbol, "");
        cleared = true;
    }
    if (cleared) g = buildFlowGraph(chart);
    std::vector<int> match = matchEdges(d, p, g);
    for (std::size_t e = 0; e < d.edges.size(); ++e) {
        if (match[e] < 0 || g.edges[match[e]].label == d.edges[e].label) continue;
        for (FlowCell c : g.edges[match[e]].cells)
            if (uses[{c.column, c.row}] == 1) {
                CellRecord* cell = cellAt(chart, c);
                composeCell(*cell, cell->symbol, d.edges[e].label);
                break;
            }
    }
    g = buildFlowGraph(chart);
    match = matchEdges(d, p, g);
    for (std::size_t e = 0; e < d.edges.size(); ++e) {
        if (!laid[e]) continue;
        if (match[e] < 0) {
            out.problems.push_back("edge " + edgeName(d, d.edges[e]) +
                                   " not found in the chart it was laid in");
            ++out.failures;
        } else if (g.edges[match[e]].label != d.edges[e].label) {
            out.problems.push_back("label of edge " + edgeName(d, d.edges[e]) + " cut to \"" +
                                   g.edges[match[e]].label + "\"");
            // A label lost, rather than one too long for its piece, counts against the layout.
            if (g.edges[match[e]].label.empty()) ++out.failures;
        }
    }
}

Laying layAttempt(ChartGrid& chart, const FlowDescription& d, const FlowchartPlacement& p) {
    Laying out;
    emptyChart(chart);
    for (std::size_t v = 0; v < d.nodes.size(); ++v) {
        const FlowCell cell = p.cells[v];
        if (!placed(cell)) {
            ++out.failures;
            continue;
        }
        CellRecord* record = allocateCellRecord(chart);
        if (!record) {
            out.problems.push_back("node " + d.nodes[v].id + " left out: no memory for it");
            ++out.failures;
            continue;
        }
        bool cut = false;
        composeCell(*record, d.nodes[v].symbol,
                    flowedText(d.nodes[v].text, d.nodes[v].symbol, cut));
        putCell(chart, cell, record);
        if (cut) out.problems.push_back("text of " + d.nodes[v].id + " cut to fit its symbol");
    }
    // Short edges first, so that they run straight; loops last, around the side.
    std::vector<int> edges(d.edges.size());
    std::iota(edges.begin(), edges.end(), 0);
    auto rank = [&](int e) {
        const DescribedEdge& edge = d.edges[e];
        const int span = std::abs(p.layers[edge.from] - p.layers[edge.to]);
        // Of the lines into one symbol, the one from straight above takes its top.
        return std::tuple(edge.from == edge.to, p.reversed[e], span,
                          std::min(p.layers[edge.from], p.layers[edge.to]),
                          p.cells[edge.from].column != p.cells[edge.to].column,
                          p.cells[edge.from].column);
    };
    std::stable_sort(edges.begin(), edges.end(), [&](int a, int b) { return rank(a) < rank(b); });
    std::vector<bool> laid(d.edges.size(), false);
    std::vector<std::pair<FlowCell, FlowCell>> laidSoFar;
    for (int e : edges) {
        const DescribedEdge& edge = d.edges[e];
        const FlowCell from = p.cells[edge.from], to = p.cells[edge.to];
        std::string why;
        if (!placed(from) || !placed(to)) {
            why = "a node of it was left out";
        } else if (edge.from == edge.to) {
            why = "a line from a symbol back to itself is not drawn";
        } else if (std::any_of(edges.begin(), edges.end(), [&](int other) {
                       return laid[other] && d.edges[other].from == edge.from &&
                              d.edges[other].to == edge.to;
                   })) {
            out.problems.push_back("edge " + edgeName(d, edge) + " repeats one: drawn once");
            continue;
        } else {
            switch (layEdge(chart, from, to, edge.label, laidSoFar)) {
            case LineOutcome::NoWay:
                why = "no way through the chart";
                break;
            case LineOutcome::NoMemory:
                why = "no memory for its cells";
                break;
            case LineOutcome::NothingToLay:
                why = "its symbols are neighbours";
                break;
            case LineOutcome::Laid:
                break;
            }
        }
        if (why.empty()) {
            laid[e] = true;
            continue;
        }
        out.problems.push_back("edge " + edgeName(d, edge) + " not laid: " + why);
        ++out.failures;
    }
    settleLabels(chart, d, p, laid, out);
    return out;
}

} // namespace

FlowchartLayout layOutFlowchart(ChartGrid& chart, const FlowDescription& d) {
    // Wider gaps give the lines more room, narrower ones fit more rows, and column A
    // kept free gives them a way round the side. The first attempt with the fewest
    // failures wins; one without any ends the search.
    struct Attempt {
        int gap;
        HomeColumn home;
    };
    constexpr Attempt kAttempts[] = {{2, HomeColumn::ForLoops},
                                     {3, HomeColumn::ForLoops},
                                     {1, HomeColumn::ForLoops},
                                     {2, HomeColumn::B},
                                     {2, HomeColumn::A}};
    // Each attempt is tried on a scratch chart; the best one is kept as a copy of it.
    const auto tried = std::make_unique<ScratchChart>();
    std::unique_ptr<ScratchChart> kept;
    FlowchartPlacement keptPlacement;
    Laying keptLaying;
    for (const Attempt& attempt : kAttempts) {
        FlowchartPlacement p = placeFlowchart(d, attempt.gap, attempt.home);
        Laying laying = layAttempt(tried->grid, d, p);
        if (!kept || laying.failures < keptLaying.failures) {
            kept = std::make_unique<ScratchChart>(*tried);
            keptPlacement = std::move(p);
            keptLaying = std::move(laying);
        }
        if (keptLaying.failures == 0) break;
    }
    FlowchartLayout out{keptPlacement.cells, keptPlacement.problems};
    out.problems.insert(out.problems.end(), keptLaying.problems.begin(), keptLaying.problems.end());
    emptyChart(chart);
    if (!copyChart(kept->grid, chart)) {
        std::fill(out.cells.begin(), out.cells.end(), FlowCell{-1, -1});
        out.problems.push_back("no memory for the laid-out chart: nothing laid");
    }
    return out;
}
