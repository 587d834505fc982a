// The layered layout of a description: the nodes placed in layers (placement.cpp), each
// put in its cell with its text flowed into the symbol's field, then every edge laid by
// the line router, short edges first. An edge goes straight between its two nodes where
// a way is free, else joins a line into its target or branches from a line out of its
// source; a try is kept only when the chart then holds exactly the edges laid so far.
// Each attempt (a row gap and a home column) is tried on a scratch chart and the one
// with the fewest failures kept, then written into the caller's chart.
//
// The flow graph is read only where a try cannot be judged from the line itself: a
// line laid straight between two nodes through empty cells, meeting nothing but its
// two ends, adds just its own edge to a chart that held the edges laid so far.
//
// layOutFlowchart needs the symbol library loaded. It leaves the caller's chart holding
// the kept layout and nothing else, whose records it takes from that chart's record
// memory only at the end, and changes nothing else of the program.
#include "flowchart/layout.h"

#include "chart/cell_composition.h"
#include "chart/connector_placement.h"
#include "chart/flow_graph.h"
#include "chart/flow_labels.h"
#include "chart/line_pieces.h"
#include "chart/line_router.h"
#include "chart/scratch_chart.h"
#include "flowchart/flowed_text.h"
#include "flowchart/placement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <tuple>

namespace {

// The cells of other lines an edge tries to join or branch from, nearest first: more
// seldom find a way the first did not and cost a route each.
constexpr std::size_t kMostJoins = 32;
// The places a pair of connectors is tried between, nearest first: each costs a copy
// of the chart and a route for every cell near either end.
constexpr std::size_t kMostPairTries = 8;
// How often an attempt is laid again with the edges that found no way laid first.
constexpr int kRounds = 3;

std::string edgeName(const FlowDescription& description, const DescribedEdge& e) {
    return description.nodes[e.from].id + (e.arrow ? " --> " : " --- ") +
           description.nodes[e.to].id;
}

struct Laying {
    std::vector<std::string> problems;
    int failures = 0;         // nodes left out and edges not laid
    int pairs = 0;            // edges carried by connector pairs
    int rows = 0;             // the rows the chart takes
    int textsCut = 0;         // node texts cut to fit their symbols
    std::vector<int> notLaid; // the described edges not laid, in the order tried
};

bool placed(FlowCell c) {
    return c.column >= 0;
}

// An edge laid so far, by its nodes' cells.
using NodePair = std::pair<FlowCell, FlowCell>;

// The chart an attempt is laid on, with what is known of it.
struct LayingChart {
    ChartGrid& chart;
    std::vector<NodePair> laid; // the edges laid so far, the one being laid last
    // Whether its edges, as pairs of nodes, are exactly those laid so far (but the one
    // being tried): false only where the nodes alone make an edge, and then every try
    // is judged by the graph.
    bool holdsLaid = true;
    FlowGraph graph; // its flow graph, kept as the chart changes
};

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

// Whether the cell holds a node whose port on `side` meets a line there.
bool nodeMeets(const ChartGrid& chart, FlowCell c, Ports side) {
    const CellRecord* cell = cellAt(chart, c);
    return cell && !portsOf(cell->symbol) && (nodePorts(cell->symbol) & side);
}

// Whether the line just laid from node `from` to node `to` runs apart from everything
// else: every cell of it was empty, each piece's sides meet only the cells before and
// after it, the nodes at its ends meet it with their ports, and its arrows, one at
// least, point on towards `to`. Such a line adds one edge, from `from` to `to`, and
// changes no other: a port of another cell that points into it meets nothing, since
// cells meet only through sides both have.
bool laidApart(const ChartGrid& chart, const LinePlan& line, FlowCell from, FlowCell to) {
    const std::size_t n = line.cells.size();
    if (n == 0 || !nodeMeets(chart, from, sideTowards(from, line.cells.front().cell)) ||
        !nodeMeets(chart, to, sideTowards(to, line.cells.back().cell)))
        return false;
    bool arrow = false;
    for (std::size_t i = 0; i < n; ++i) {
        const PlannedCell& p = line.cells[i];
        const FlowCell before = i == 0 ? from : line.cells[i - 1].cell;
        const FlowCell after = i + 1 == n ? to : line.cells[i + 1].cell;
        if (!p.fresh ||
            portsOf(p.symbol) != (sideTowards(p.cell, before) | sideTowards(p.cell, after)))
            return false;
        for (const LineArrow& a : kLineArrows)
            if (a.symbol == p.symbol) {
                if (step(p.cell, a.pointsTo) != after) return false;
                arrow = true;
            }
    }
    return arrow;
}

// The edge a line laid apart adds to the graph, where a fresh read puts it: the edges
// stand by their nodes, from then to, and the chart holds no other between these two.
void addApartEdge(const ChartGrid& chart, FlowGraph& graph, const LinePlan& line, FlowCell from,
                  FlowCell to) {
    FlowEdge edge;
    edge.from = graph.nodeAt[from];
    edge.to = graph.nodeAt[to];
    edge.fromSide = sideTowards(from, line.cells.front().cell);
    edge.toSide = sideTowards(to, line.cells.back().cell);
    edge.byArrows = true;
    for (const PlannedCell& p : line.cells)
        edge.cells.push_back(p.cell);
    edge.label = edgeLabel(chart, edge.cells);
    auto after = [&](const FlowEdge& e) {
        return e.from != edge.from ? e.from > edge.from : e.to > edge.to;
    };
    graph.flow.insert(std::find_if(graph.flow.begin(), graph.flow.end(), after), edge);
    graph.edges.insert(std::find_if(graph.edges.begin(), graph.edges.end(), after),
                       std::move(edge));
}

// Whether the chart's flow is exactly the edges expected, as pairs of graph nodes: a
// line that joins or branches from another must not connect what no edge connects.
bool holdsOnly(const FlowGraph& graph, const std::vector<NodePair>& expected) {
    std::vector<std::pair<int, int>> want, have;
    for (const auto& [a, b] : expected)
        want.push_back({graph.nodeAt[a], graph.nodeAt[b]});
    for (const FlowEdge& e : graph.flow)
        have.push_back({e.from, e.to});
    std::sort(want.begin(), want.end());
    std::sort(have.begin(), have.end());
    return want == have;
}

// The first try laid that holds the edges but is poor, laid again when no better one
// is found, with the graph of the chart it made.
struct Fallback {
    bool found = false;
    LinePlan line;
    FlowGraph graph;
};

// Lays the line from a to b for the edge from `from` to `to` and keeps it (Laid) when
// the chart then holds the edges laid so far, this one last, and the line is not poor;
// otherwise the chart is left as it was (NoWay for a line laid and taken back).
LineOutcome layTry(LayingChart& laying, NodePair line, NodePair edge, const std::string& label,
                   Fallback& fallback) {
    const auto [a, b] = line;
    // A chart that holds only the edges laid so far, none of them this one, never holds
    // the line already: the router need not ask the graph.
    const bool direct = line == edge;
    const FlowGraph* known = direct && !laying.holdsLaid ? &laying.graph : nullptr;
    LinePlan plan;
    LineOutcome outcome =
        planLine(laying.chart, a, b, label, plan, known, LineEnding::FewerCornersFirst);
    if (outcome == LineOutcome::Laid) outcome = commitLine(laying.chart, plan);
    if (outcome != LineOutcome::Laid) return outcome;
    const bool poor = poorLine(plan, a, b, edge.first, edge.second);
    // A poor line is kept only as the first fallback: after that, holding or not, it is
    // taken back unread.
    if (!poor || !fallback.found) {
        FlowGraph after;
        bool holds;
        if (laying.holdsLaid && direct && laidApart(laying.chart, plan, a, b)) {
            after = laying.graph;
            addApartEdge(laying.chart, after, plan, a, b);
            holds = true;
        } else {
            after = buildFlowGraph(laying.chart);
            holds = holdsOnly(after, laying.laid);
        }
        if (holds && !poor) {
            laying.holdsLaid = true;
            laying.graph = std::move(after);
            return LineOutcome::Laid;
        }
        if (holds) fallback = {true, plan, std::move(after)};
    }
    takeBackLine(laying.chart, plan);
    return LineOutcome::NoWay;
}

// Lays the edge from one node to another: straight between them where a way is free,
// else joining a line into the target or branching from a line out of the source.
LineOutcome layEdge(LayingChart& laying, FlowCell from, FlowCell to, const std::string& label) {
    laying.laid.push_back({from, to});
    Fallback fallback;
    LineOutcome last = layTry(laying, {from, to}, {from, to}, label, fallback);
    if (last == LineOutcome::Laid) return last;
    std::vector<NodePair> tries;
    if (last != LineOutcome::NoMemory) {
        const FlowGraph& before = laying.graph;
        const std::vector<FlowCell> joins = lineCells(before, to, true);
        const std::vector<FlowCell> branches = lineCells(before, from, false);
        for (std::size_t i = 0; i < joins.size() && i < kMostJoins; ++i)
            tries.push_back({from, joins[i]});
        for (std::size_t i = 0; i < branches.size() && i < kMostJoins; ++i)
            tries.push_back({branches[i], to});
    }
    for (const NodePair& line : tries) {
        last = layTry(laying, line, {from, to}, label, fallback);
        if (last == LineOutcome::Laid) return last;
        if (last == LineOutcome::NoMemory) break;
    }
    if (last != LineOutcome::NoMemory && fallback.found &&
        commitLine(laying.chart, fallback.line) == LineOutcome::Laid) {
        laying.holdsLaid = true;
        laying.graph = std::move(fallback.graph);
        return LineOutcome::Laid;
    }
    laying.laid.pop_back();
    return last;
}

// The edges of the graph (as drawn, or its flow) matched to the described ones, an exact
// label first: -1 for a described edge the chart does not hold.
std::vector<int> matchEdges(const FlowDescription& description, const FlowchartPlacement& placement,
                            const FlowGraph& graph, const std::vector<FlowEdge>& edges) {
    std::vector<int> match(description.edges.size(), -1);
    std::vector<bool> taken(edges.size(), false);
    for (bool exact : {true, false})
        for (std::size_t e = 0; e < description.edges.size(); ++e) {
            const DescribedEdge& edge = description.edges[e];
            const FlowCell from = placement.cells[edge.from], to = placement.cells[edge.to];
            if (match[e] >= 0 || !placed(from) || !placed(to)) continue;
            const int a = graph.nodeAt[from], b = graph.nodeAt[to];
            for (std::size_t k = 0; k < edges.size() && match[e] < 0; ++k)
                if (!taken[k] && edges[k].from == a && edges[k].to == b &&
                    (!exact || edges[k].label == edge.label)) {
                    taken[k] = true;
                    match[e] = static_cast<int>(k);
                }
        }
    return match;
}

// The graph's labels read again after texts on pieces changed: the pieces, and so the
// graph's nodes and edges, stay as they were.
void readLabelsAgain(const ChartGrid& chart, FlowGraph& graph) {
    for (FlowEdge& e : graph.edges)
        e.label = edgeLabel(chart, e.cells);
}

// A branch shares the cells of a line up to where it leaves it, and with them the
// label typed on its first piece: labels on shared cells move to a cell only their own
// edge passes.
void moveSharedLabels(ChartGrid& chart, const FlowDescription& description,
                      const FlowchartPlacement& placement, FlowGraph& graph) {
    CellMap<int> uses;
    for (const FlowEdge& e : graph.edges)
        for (FlowCell c : e.cells)
            ++uses[c];
    bool cleared = false;
    // Column by column, as the cells were always visited here.
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row) {
            CellRecord* cell = cellAt(chart, {column, row});
            if (uses[{column, row}] < 2 || !cell || pieceLabel(*cell).empty()) continue;
            composeCell(*cell, cell->symbol, "");
            cleared = true;
        }
    if (cleared) readLabelsAgain(chart, graph);
    const std::vector<int> match = matchEdges(description, placement, graph, graph.edges);
    bool moved = false;
    for (std::size_t e = 0; e < description.edges.size(); ++e) {
        if (match[e] < 0 || graph.edges[match[e]].label == description.edges[e].label) continue;
        for (FlowCell c : graph.edges[match[e]].cells)
            if (uses[c] == 1) {
                CellRecord* cell = cellAt(chart, c);
                composeCell(*cell, cell->symbol, description.edges[e].label);
                moved = true;
                break;
            }
    }
    if (moved) readLabelsAgain(chart, graph);
}

// Labels settled, then each described edge laid is looked for in the chart.
void settleLabels(LayingChart& laying, const FlowDescription& description,
                  const FlowchartPlacement& placement, const std::vector<bool>& laid, Laying& out) {
    moveSharedLabels(laying.chart, description, placement, laying.graph);
    // The flow, each pair's edge with the label of its lines, read afresh.
    const FlowGraph graph = buildFlowGraph(laying.chart);
    const std::vector<int> match = matchEdges(description, placement, graph, graph.flow);
    for (std::size_t e = 0; e < description.edges.size(); ++e) {
        if (!laid[e]) continue;
        const DescribedEdge& edge = description.edges[e];
        if (match[e] < 0) {
            out.problems.push_back("edge " + edgeName(description, edge) +
                                   " not found in the chart it was laid in");
            ++out.failures;
        } else if (graph.flow[match[e]].label != edge.label) {
            out.problems.push_back("label of edge " + edgeName(description, edge) + " cut to \"" +
                                   graph.flow[match[e]].label + "\"");
            // A label lost, rather than one too long for its piece, counts against the layout.
            if (graph.flow[match[e]].label.empty()) ++out.failures;
        }
    }
}

// Each placed node in its cell, its text flowed into the symbol's field.
void placeNodes(ChartGrid& chart, const FlowDescription& description,
                const FlowchartPlacement& placement, Laying& out) {
    for (std::size_t v = 0; v < description.nodes.size(); ++v) {
        const DescribedNode& node = description.nodes[v];
        const FlowCell cell = placement.cells[v];
        if (!placed(cell)) {
            ++out.failures;
            continue;
        }
        CellRecord* record = allocateCellRecord(chart);
        if (!record) {
            out.problems.push_back("node " + node.id + " left out: no memory for it");
            ++out.failures;
            continue;
        }
        bool cut = false;
        composeCell(*record, node.symbol, flowedText(node.text, node.symbol, cut));
        putCell(chart, cell, record);
        if (!cut) continue;
        out.problems.push_back("text of " + node.id + " cut to fit its symbol");
        ++out.textsCut;
    }
}

// The order the edges are laid in: short edges first, so that they run straight; loops
// last, around the side.
std::vector<int> layingOrder(const FlowDescription& description,
                             const FlowchartPlacement& placement) {
    std::vector<int> edges(description.edges.size());
    std::iota(edges.begin(), edges.end(), 0);
    auto rank = [&](int e) {
        const DescribedEdge& edge = description.edges[e];
        const int span = std::abs(placement.layers[edge.from] - placement.layers[edge.to]);
        // Of the lines into one symbol, the one from straight above takes its top.
        return std::tuple(edge.from == edge.to, placement.reversed[e], span,
                          std::min(placement.layers[edge.from], placement.layers[edge.to]),
                          placement.cells[edge.from].column != placement.cells[edge.to].column,
                          placement.cells[edge.from].column);
    };
    std::stable_sort(edges.begin(), edges.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return edges;
}

// The edge from one node to another carried by a pair of connectors, straight between
// the two or, where a node has no free side, from a line out of the source or into a
// line into the target. Each pair is tried on a copy of the chart and kept when the
// chart then holds the edges laid so far, this one last.
bool carryByPair(LayingChart& laying, FlowCell from, FlowCell to, const std::string& label) {
    std::vector<NodePair> tries{{from, to}};
    for (FlowCell c : lineCells(laying.graph, to, true))
        tries.push_back({from, c});
    for (FlowCell c : lineCells(laying.graph, from, false))
        tries.push_back({c, to});
    laying.laid.push_back({from, to});
    const auto trial = std::make_unique<ScratchChart>();
    for (std::size_t i = 0; i < tries.size() && i < kMostPairTries; ++i) {
        emptyChart(trial->grid);
        if (!copyChart(laying.chart, trial->grid)) break;
        const auto [a, b] = tries[i];
        if (placeConnectorPair(trial->grid, a, b, label).outcome != ConnectorOutcome::Placed)
            continue;
        FlowGraph graph = buildFlowGraph(trial->grid);
        if (!holdsOnly(graph, laying.laid)) continue;
        emptyChart(laying.chart);
        if (!copyChart(trial->grid, laying.chart)) break;
        laying.graph = std::move(graph);
        laying.holdsLaid = true;
        return true;
    }
    laying.laid.pop_back();
    return false;
}

// Why the described edge e is not laid, or nothing when it is (laid[e] set).
std::string layDescribedEdge(LayingChart& laying, const FlowDescription& description,
                             const FlowchartPlacement& placement, int e, std::vector<bool>& laid,
                             Laying& out) {
    const DescribedEdge& edge = description.edges[e];
    const FlowCell from = placement.cells[edge.from], to = placement.cells[edge.to];
    if (!placed(from) || !placed(to)) return "a node of it was left out";
    if (laid[static_cast<std::size_t>(e)]) return {};
    // A loop on one symbol, or a second edge between two, has no line of its own to
    // take: a pair of connectors carries it.
    bool repeat = edge.from == edge.to;
    for (std::size_t other = 0; other < description.edges.size(); ++other)
        repeat |= laid[other] && description.edges[other].from == edge.from &&
                  description.edges[other].to == edge.to;
    LineOutcome outcome = repeat ? LineOutcome::NoWay : layEdge(laying, from, to, edge.label);
    if (outcome == LineOutcome::NoWay && carryByPair(laying, from, to, edge.label)) {
        ++out.pairs;
        outcome = LineOutcome::Laid;
    }
    switch (outcome) {
    case LineOutcome::NoWay:
        return "no way through the chart, and no room for a pair of connectors";
    case LineOutcome::NoMemory:
        return "no memory for its cells";
    case LineOutcome::NothingToLay:
        return "its symbols are neighbours";
    case LineOutcome::Laid:
        break;
    }
    laid[static_cast<std::size_t>(e)] = true;
    return {};
}

// Whether the edge's two nodes stand one right above the other, so that they meet port
// to port: the placement stacks only nodes it joins so.
bool stacked(FlowCell from, FlowCell to) {
    return placed(from) && from.column == to.column && to.row == from.row + 1;
}

// Lays the nodes where the placement puts them and the edges: those of `first` before
// the rest, in the laying order.
Laying layAttempt(ChartGrid& chart, const FlowDescription& description,
                  const FlowchartPlacement& placement, const std::vector<int>& first) {
    Laying out;
    emptyChart(chart);
    placeNodes(chart, description, placement, out);
    LayingChart laying{chart, {}, true, buildFlowGraph(chart)};
    std::vector<bool> laid(description.edges.size(), false);
    // The stacked nodes' edges are there as soon as the nodes are.
    for (std::size_t e = 0; e < description.edges.size(); ++e) {
        const DescribedEdge& edge = description.edges[e];
        const FlowCell from = placement.cells[edge.from], to = placement.cells[edge.to];
        if (!stacked(from, to)) continue;
        laying.laid.push_back({from, to});
        laid[e] = true;
    }
    laying.holdsLaid = holdsOnly(laying.graph, laying.laid);
    std::vector<int> order = first;
    for (int e : layingOrder(description, placement))
        if (std::find(first.begin(), first.end(), e) == first.end()) order.push_back(e);
    for (int e : order) {
        const std::string why = layDescribedEdge(laying, description, placement, e, laid, out);
        if (why.empty()) continue;
        out.problems.push_back("edge " + edgeName(description, description.edges[e]) +
                               " not laid: " + why);
        out.notLaid.push_back(e);
        ++out.failures;
    }
    settleLabels(laying, description, placement, laid, out);
    for (int row = kChartRows - 1; row >= 0 && !out.rows; --row)
        for (int column = 0; column < kChartColumns; ++column)
            if (cellAt(chart, {column, row})) out.rows = row + 1;
    return out;
}

// An attempt better than another: fewer failures, then fewer pairs of connectors, then
// fewer rows.
bool better(const Laying& a, const Laying& b) {
    return std::tuple(a.failures, a.pairs, a.rows) < std::tuple(b.failures, b.pairs, b.rows);
}

// The search for the best attempt: the chart of the best so far, its placement and how
// it went.
struct Search {
    std::unique_ptr<ScratchChart> tried = std::make_unique<ScratchChart>();
    std::unique_ptr<ScratchChart> kept;
    FlowchartPlacement placement;
    Laying best;
    int rowsNeeded = 0;
    std::vector<std::vector<int>> notLaid; // per attempt, what its last round did not lay

    // Lays an attempt with the edges of `first` laid first, kept when better than the
    // best; the edges it did not lay.
    std::vector<int> tryOn(const FlowDescription& description, const FlowchartPlacement& p,
                           const std::vector<int>& first) {
        Laying laying = layAttempt(tried->grid, description, p, first);
        std::vector<int> left = laying.notLaid;
        if (!kept || better(laying, best)) {
            kept = std::make_unique<ScratchChart>(*tried);
            placement = p;
            best = std::move(laying);
        }
        return left;
    }
};

} // namespace

FlowchartLayout layOutFlowchart(ChartGrid& chart, const FlowDescription& description) {
    // Stacked symbols and one row for the lines between bands make a chart a person can
    // read on one screen; wider gaps give the lines more room. The best attempt wins; one
    // that lays every edge with lines alone ends the search.
    struct Attempt {
        int gap;
        bool stack;
    };
    constexpr Attempt kAttempts[] = {{1, true},  {2, true},  {1, false},
                                     {2, false}, {3, false}, {3, true}};
    Search search;
    search.notLaid.resize(std::size(kAttempts));
    // Every attempt first; where none lays every edge, each again, the one that left the
    // fewest out first, with the edges that found no way laid first, before the lines
    // that took their room, until one lays every edge.
    std::vector<std::size_t> order(std::size(kAttempts));
    std::iota(order.begin(), order.end(), 0);
    for (int round = 0; round < kRounds && (!search.kept || search.best.failures); ++round) {
        for (std::size_t a : order) {
            const FlowchartPlacement placement =
                placeFlowchart(description, kAttempts[a].gap, kAttempts[a].stack);
            search.rowsNeeded = search.rowsNeeded
                                    ? std::min(search.rowsNeeded, placement.rowsNeeded)
                                    : placement.rowsNeeded;
            if (placement.rowsNeeded > kChartRows) continue;
            std::vector<int>& first = search.notLaid[a];
            if (round > 0 && first.empty()) continue;
            const std::vector<int> left = search.tryOn(description, placement, first);
            if (left.empty() && (round > 0 || !search.best.pairs)) break;
            if (round == 0) first.clear();
            for (int e : left)
                if (std::find(first.begin(), first.end(), e) == first.end()) first.push_back(e);
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return search.notLaid[x].size() < search.notLaid[y].size();
        });
    }
    const std::unique_ptr<ScratchChart>& kept = search.kept;
    const FlowchartPlacement& keptPlacement = search.placement;
    const Laying& keptLaying = search.best;
    const int rowsNeeded = search.rowsNeeded;
    emptyChart(chart);
    if (!kept)
        return {std::vector<FlowCell>(description.nodes.size(), FlowCell{-1, -1}), {}, rowsNeeded};
    FlowchartLayout out{keptPlacement.cells, keptPlacement.problems, 0, keptLaying.textsCut};
    out.problems.insert(out.problems.end(), keptLaying.problems.begin(), keptLaying.problems.end());
    if (!copyChart(kept->grid, chart)) {
        std::fill(out.cells.begin(), out.cells.end(), FlowCell{-1, -1});
        out.problems.push_back("no memory for the laid-out chart: nothing laid");
    }
    return out;
}
