// The reader of the flow graph: every cell's kind and ports, then each run of two-sided
// pieces walked from a node or join to the node or join it reaches (or to where it leads
// nowhere) with the arrows on it counted, the runs oriented (flow_direction.cpp), each
// edge found by a breadth-first search from a node's run through the runs that flow on
// out of each join it reaches, the edges labelled (flow_labels.cpp) and last the
// connector pairs found (connector_pairs.cpp).
#include "chart/flow_graph.h"

#include "chart/cell_composition.h"
#include "chart/connector_pairs.h"
#include "chart/flow_direction.h"
#include "chart/flow_labels.h"
#include "chart/symbols.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <set>

FlowStatistics flowStatistics;

Ports nodePorts(int symbol) {
    // Each symbol's, kept while its placed picture stays the same: the router asks for
    // them at every cell it weighs.
    struct Kept {
        std::string placed;
        Ports ports = 0;
    };
    static Kept kept[kSymbolCount + 1];
    const std::string& placed = placedPicture(symbol);
    Kept* k = symbol >= 1 && symbol <= kSymbolCount ? &kept[symbol] : nullptr;
    if (k && !k->placed.empty() && k->placed == placed) return k->ports;
    CellWindow window;
    window.show(placed);
    Ports ports = 0;
    for (const PortPlace& p : kPortPlaces) {
        const unsigned char c = window.cells[p.y * kCellWidth + p.x];
        if (c != ' ' && std::strchr(p.lines, c)) ports |= p.side;
    }
    if (k) *k = {placed, ports};
    return ports;
}

Ports cellPorts(int symbol) {
    const Ports piece = portsOf(symbol);
    return piece ? piece : nodePorts(symbol);
}

std::vector<FlowLink> flowLinks(const FlowGraph& graph) {
    std::vector<FlowLink> links;
    for (const FlowEdge& e : graph.flow)
        links.push_back({graph.nodes[static_cast<std::size_t>(e.from)].cell,
                         graph.nodes[static_cast<std::size_t>(e.to)].cell, e.label});
    return links;
}

namespace {

// A branch has no kind of its own: it is a Piece whose branchAt entry is not -1.
enum class Kind : unsigned char { Empty, Piece, Node };

// An edge as the search finds it, with the way it took.
struct FoundEdge {
    FlowEdge edge;
    EdgeTrace trace;
};

// Reads one chart into a graph: its cells' kinds and ports, the runs of pieces between
// nodes and joins, their directions, then the edges through them.
struct GraphReader {
    const ChartGrid& chart;
    FlowGraph& graph;
    CellMap<Kind> kind;
    CellMap<Ports> ports;
    CellMap<int> joinAt; // index into joins, or -1
    FlowRuns lines;
    CellMap<std::array<bool, 4>> walked; // by side
    std::vector<char> joinSeen;
    // The edges found, by their ends: one edge from a side of a node to a side of another.
    std::set<std::array<int, 4>> found;
    std::vector<FoundEdge> edges;

    GraphReader(const ChartGrid& chart, FlowGraph& graph) : chart(chart), graph(graph) {}

    Kind kindAt(FlowCell c) const { return onChart(c) ? kind[c] : Kind::Empty; }
    Ports portsAt(FlowCell c) const { return onChart(c) ? ports[c] : 0; }

    // Whether the neighbour of c through `side` has the facing side.
    bool meets(FlowCell c, Ports side) const {
        // A line joins only if both cells have it: going east, the neighbour must have a west
        // side.
        return (portsAt(step(c, side)) & oppositeSide(side)) != 0;
    }

    void read() {
        Ports symbolPorts[kSymbolCount + 1] = {};
        for (int n = 1; n <= kSymbolCount; ++n)
            symbolPorts[n] = nodePorts(n);
        graph.nodeAt.fill(-1);
        joinAt.fill(-1);
        forEachCell([&](FlowCell c) {
            const CellRecord* cell = cellAt(chart, c);
            const Ports piece = cell ? portsOf(cell->symbol) : 0;
            if (!cell) {
                kind[c] = Kind::Empty;
                ports[c] = 0;
            } else if (piece) {
                kind[c] = Kind::Piece;
                ports[c] = piece;
                if (portCount(piece) >= 3) {
                    joinAt[c] = static_cast<int>(lines.joins.size());
                    lines.joins.push_back(c);
                }
            } else {
                kind[c] = Kind::Node;
                ports[c] = cell->symbol >= 1 && cell->symbol <= kSymbolCount
                               ? symbolPorts[cell->symbol]
                               : Ports{0};
                graph.nodeAt[c] = static_cast<int>(graph.nodes.size());
                graph.nodes.push_back({c, cell->symbol, ports[c]});
            }
        });
    }

    void findDangling() {
        forEachCell([&](FlowCell c) {
            if (kind[c] != Kind::Piece) return;
            for (Ports side : kSides)
                if ((ports[c] & side) && !meets(c, side)) graph.dangling.push_back({c, side});
        });
    }

    RunEnd endAt(FlowCell c, Ports side) const {
        RunEnd e;
        e.cell = c;
        e.side = side;
        if (kindAt(c) == Kind::Node) {
            e.type = RunEnd::Node;
            e.index = graph.nodeAt[c];
        } else {
            e.type = RunEnd::Join;
            e.index = joinAt[c];
        }
        return e;
    }

    // Counts an arrow on the piece at `at`, left by `out`, on the run.
    void countArrow(FlowRun& run, FlowCell at, Ports out) const {
        const CellRecord* cell = cellAt(chart, at);
        for (const LineArrow& arrow : kLineArrows)
            if (arrow.symbol == cell->symbol)
                ++(arrow.pointsTo == out ? run.forward : run.backward);
    }

    // Walks from a node or join out of its side `side`, which meets a piece.
    void walk(FlowCell from, Ports side) {
        if (walked[from][sideIndex(side)]) return;
        walked[from][sideIndex(side)] = true;
        FlowRun run;
        run.a = endAt(from, side);
        FlowCell at = step(from, side);
        Ports entered = oppositeSide(side);
        // A run cannot be longer than the chart; the bound only guards the walk.
        for (int guard = 0; guard <= kChartCells; ++guard) {
            if (kindAt(at) == Kind::Node || joinAt[at] >= 0) {
                run.b = endAt(at, entered);
                walked[at][sideIndex(entered)] = true;
                break;
            }
            run.cells.push_back(at);
            const Ports out = static_cast<Ports>(portsAt(at) & ~entered);
            countArrow(run, at, out);
            if (!meets(at, out)) {
                run.b.type = RunEnd::Nowhere;
                run.b.cell = at;
                run.b.side = out;
                break;
            }
            at = step(at, out);
            entered = oppositeSide(out);
        }
        lines.runs.push_back(std::move(run));
    }

    void findRuns() {
        for (const FlowNode& n : graph.nodes)
            for (Ports side : kSides)
                if ((n.ports & side) && kindAt(step(n.cell, side)) == Kind::Piece &&
                    meets(n.cell, side))
                    walk(n.cell, side);
        for (FlowCell j : lines.joins)
            for (Ports side : kSides)
                if ((portsAt(j) & side) && meets(j, side) && kindAt(step(j, side)) != Kind::Node)
                    walk(j, side);
        lines.atJoin.assign(lines.joins.size(), {});
        for (int i = 0; i < static_cast<int>(lines.runs.size()); ++i)
            for (int end = 0; end < 2; ++end) {
                const FlowRun& run = lines.runs[static_cast<std::size_t>(i)];
                const RunEnd& e = end ? run.b : run.a;
                if (e.type == RunEnd::Join)
                    lines.atJoin[static_cast<std::size_t>(e.index)].push_back({i, end});
            }
    }

    struct Step {
        int run, end, parent;
    };

    // The way the search took to step k, from the node it started at: its cells, the
    // runs and the joins it passed.
    FoundEdge wayTo(const std::vector<Step>& steps, int k) const {
        std::vector<int> chain;
        for (int at = k; at >= 0; at = steps[static_cast<std::size_t>(at)].parent)
            chain.push_back(at);
        FoundEdge way;
        way.edge.byArrows = true;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Step& s = steps[static_cast<std::size_t>(*it)];
            const FlowRun& r = lines.runs[static_cast<std::size_t>(s.run)];
            const RunEnd& from = s.end ? r.b : r.a;
            if (from.type == RunEnd::Join) {
                way.edge.cells.push_back(from.cell);
                way.trace.joins.back().out = from.side;
            }
            std::vector<FlowCell>& cells = way.edge.cells;
            if (s.end == 0)
                cells.insert(cells.end(), r.cells.begin(), r.cells.end());
            else
                cells.insert(cells.end(), r.cells.rbegin(), r.cells.rend());
            way.edge.byArrows = way.edge.byArrows && r.byArrows;
            way.trace.runs.push_back({s.run, s.end});
            const RunEnd& to = s.end ? r.a : r.b;
            if (to.type == RunEnd::Join) way.trace.joins.push_back({to.index, to.side, 0});
        }
        if (!way.trace.joins.empty() && !way.trace.joins.back().out) way.trace.joins.pop_back();
        return way;
    }

    // From a run leaving a node, every node reached through runs flowing on through the
    // joins, each by the first way found.
    void follow(int source, Ports fromSide, int firstRun, int firstEnd) {
        std::vector<Step> steps{{firstRun, firstEnd, -1}};
        std::vector<int> seenBy; // joins seen in this search
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const FlowRun& run = lines.runs[static_cast<std::size_t>(steps[k].run)];
            const RunEnd& to = steps[k].end ? run.a : run.b;
            if (to.type == RunEnd::Node) {
                addEdge(source, fromSide, to, wayTo(steps, static_cast<int>(k)));
                continue;
            }
            if (to.type != RunEnd::Join || joinSeen[static_cast<std::size_t>(to.index)]) continue;
            joinSeen[static_cast<std::size_t>(to.index)] = 1;
            seenBy.push_back(to.index);
            for (auto [i, end] : lines.atJoin[static_cast<std::size_t>(to.index)])
                if (leavesEnd(lines.runs[static_cast<std::size_t>(i)], end))
                    steps.push_back({i, end, static_cast<int>(k)});
        }
        for (int j : seenBy)
            joinSeen[static_cast<std::size_t>(j)] = 0;
    }

    void addEdge(int source, Ports fromSide, const RunEnd& target, FoundEdge way) {
        if (!found.insert({source, fromSide, target.index, target.side}).second) return;
        way.edge.from = source;
        way.edge.to = target.index;
        way.edge.fromSide = fromSide;
        way.edge.toSide = target.side;
        edges.push_back(std::move(way));
    }

    void findEdges() {
        joinSeen.assign(lines.joins.size(), 0);
        for (int n = 0; n < static_cast<int>(graph.nodes.size()); ++n) {
            const FlowNode& node = graph.nodes[static_cast<std::size_t>(n)];
            const FlowCell below = step(node.cell, kSouth);
            if ((node.ports & kSouth) && kindAt(below) == Kind::Node && (portsAt(below) & kNorth))
                addEdge(n, kSouth, endAt(below, kNorth), FoundEdge{});
        }
        for (int i = 0; i < static_cast<int>(lines.runs.size()); ++i)
            for (int end = 0; end < 2; ++end) {
                const FlowRun& run = lines.runs[static_cast<std::size_t>(i)];
                const RunEnd& e = end ? run.b : run.a;
                if (e.type == RunEnd::Node && leavesEnd(run, end)) follow(e.index, e.side, i, end);
            }
        std::stable_sort(edges.begin(), edges.end(), [](const FoundEdge& x, const FoundEdge& y) {
            return x.edge.from != y.edge.from ? x.edge.from < y.edge.from : x.edge.to < y.edge.to;
        });
    }

    // The edges found go into the graph; what found them is let go at once, so that a
    // full chart's reading, done after every change, holds as little memory as it can.
    void labelAndKeep() {
        std::vector<EdgeTrace> traces;
        traces.reserve(edges.size());
        graph.edges.reserve(edges.size());
        for (FoundEdge& e : edges) {
            graph.edges.push_back(std::move(e.edge));
            traces.push_back(std::move(e.trace));
        }
        std::vector<FoundEdge>().swap(edges);
        found.clear();
        labelEdges(chart, lines, traces, graph.edges);
    }
};

} // namespace

FlowGraph buildFlowGraph(const ChartGrid& chart) {
    ++flowStatistics.graphBuilds;
    FlowGraph graph;
    GraphReader reader(chart, graph);
    reader.read();
    reader.findDangling();
    reader.findRuns();
    orientRuns(reader.lines, graph.nodes, graph.doubts);
    reader.findEdges();
    reader.labelAndKeep();
    graph.joins = reader.lines.joins;
    pairConnectors(chart, graph);
    return graph;
}

bool isCommentEdge(const FlowGraph& graph, const FlowEdge& edge) {
    return graph.nodes[static_cast<std::size_t>(edge.from)].symbol == kAnnotationSymbol ||
           graph.nodes[static_cast<std::size_t>(edge.to)].symbol == kAnnotationSymbol;
}
