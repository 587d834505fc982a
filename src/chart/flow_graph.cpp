// The reader of the flow graph: every cell's kind and ports, then each run of two-sided
// pieces walked from a node or join to the node or join it reaches (or to where it leads
// nowhere), each run oriented by its arrows, carried on through the joins, or else top
// to bottom and left to right, and last each edge found by a breadth-first search from
// a node's run through the runs that flow on out of each join it reaches.
#include "chart/flow_graph.h"

#include "chart/cell_composition.h"
#include "chart/symbols.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

FlowStatistics flowStatistics;

Ports FlowGraph::usedSides(int n) const {
    Ports sides = 0;
    for (const FlowEdge& e : edges) {
        if (e.from == n) sides |= e.fromSide;
        if (e.to == n) sides |= e.toSide;
    }
    return sides;
}

Ports nodePorts(int symbol) {
    CellWindow window;
    window.show(placedPicture(symbol));
    Ports ports = 0;
    for (const PortPlace& p : kPortPlaces) {
        const unsigned char c = window.cells[p.y * kCellWidth + p.x];
        if (c != ' ' && std::strchr(p.lines, c)) ports |= p.side;
    }
    return ports;
}

Ports cellPorts(int symbol) {
    const Ports piece = portsOf(symbol);
    return piece ? piece : nodePorts(symbol);
}

namespace {

// Earlier in reading order: higher up, then further left.
bool readsBefore(FlowCell a, FlowCell b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

// The text typed on a piece, its blanks run together.
std::string pieceWords(const CellRecord& piece) {
    const std::string typed = typedFieldText(piece);
    std::string words;
    bool blank = true;
    for (char ch : typed) {
        if (ch == ' ') {
            blank = true;
            continue;
        }
        if (blank && !words.empty()) words += ' ';
        words += ch;
        blank = false;
    }
    return words;
}

// The words of each cell (wordsAt) joined in reading order, each cell once.
template <typename Words> std::string joinedLabel(std::vector<FlowCell> cells, Words wordsAt) {
    std::sort(cells.begin(), cells.end(), readsBefore);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    std::string label;
    for (FlowCell c : cells) {
        const std::string& words = wordsAt(c);
        if (words.empty()) continue;
        if (!label.empty()) label += ' ';
        label += words;
    }
    return label;
}

enum class Kind : unsigned char { Empty, Piece, Node };

// An end of a run of pieces: a node, a join (a tee or junction), or nowhere.
struct End {
    enum Type : unsigned char { Nowhere, Node, Join } type = Nowhere;
    int index = -1;  // node or join index
    Ports side = 0;  // the side of the node or join the run meets
    FlowCell cell{}; // the node or join cell, or the last piece of a run ending nowhere
};

// A run of two-sided pieces between two ends, as walked from `a` to `b`.
struct Run {
    End a, b;
    std::vector<FlowCell> cells;
    int direction = 0; // +1 from a to b, -1 from b to a, 0 not known yet
    bool byArrows = false;
};

// A way from a node through runs and joins, as the search for edges finds it.
struct Path {
    std::vector<FlowCell> cells;
    bool byArrows = true;
};

// Reads one chart into a graph: its cells' kinds and ports, the runs of pieces between
// nodes and joins, their directions, then the edges through them.
struct GraphReader {
    const ChartGrid& chart;
    FlowGraph& graph;
    CellMap<Kind> kind;
    CellMap<Ports> ports;
    CellMap<int> joinAt; // index into joins, or -1
    std::vector<FlowCell> joins;
    std::vector<Run> runs;
    CellMap<std::array<bool, 4>> walked; // by side
    // The runs that meet each join, with the end that meets it (0: a, 1: b).
    std::vector<std::vector<std::pair<int, int>>> atJoin;
    std::vector<char> joinSeen;
    // The edges found, by their ends: one edge from a side of a node to a side of another.
    std::set<std::array<int, 4>> found;
    CellMap<std::string> labels;
    CellMap<bool> labelRead;

    GraphReader(const ChartGrid& chart, FlowGraph& graph) : chart(chart), graph(graph) {}

    Kind kindAt(FlowCell c) const { return onChart(c) ? kind[c] : Kind::Empty; }
    Ports portsAt(FlowCell c) const { return onChart(c) ? ports[c] : 0; }

    // Whether the neighbour of c through `side` has the facing side.
    bool meets(FlowCell c, Ports side) const {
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
                    joinAt[c] = static_cast<int>(joins.size());
                    joins.push_back(c);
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

    End endAt(FlowCell c, Ports side) const {
        End e;
        e.cell = c;
        e.side = side;
        if (kindAt(c) == Kind::Node) {
            e.type = End::Node;
            e.index = graph.nodeAt[c];
        } else {
            e.type = End::Join;
            e.index = joinAt[c];
        }
        return e;
    }

    // Walks from a node or join out of its side `side`, which meets a piece.
    void walk(FlowCell from, Ports side) {
        if (walked[from][sideIndex(side)]) return;
        walked[from][sideIndex(side)] = true;
        Run run;
        run.a = endAt(from, side);
        int forward = 0, backward = 0, first = 0;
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
            const CellRecord* cell = cellAt(chart, at);
            for (const LineArrow& arrow : kLineArrows)
                if (arrow.symbol == cell->symbol) {
                    const int d = arrow.pointsTo == out ? 1 : -1;
                    (d > 0 ? forward : backward)++;
                    if (!first) first = d;
                }
            if (!meets(at, out)) {
                run.b.type = End::Nowhere;
                run.b.cell = at;
                run.b.side = out;
                break;
            }
            at = step(at, out);
            entered = oppositeSide(out);
        }
        run.direction = forward > backward ? 1 : backward > forward ? -1 : first;
        run.byArrows = run.direction != 0;
        runs.push_back(std::move(run));
    }

    void findRuns() {
        for (const FlowNode& n : graph.nodes)
            for (Ports side : kSides)
                if ((n.ports & side) && kindAt(step(n.cell, side)) == Kind::Piece &&
                    meets(n.cell, side))
                    walk(n.cell, side);
        for (FlowCell j : joins)
            for (Ports side : kSides)
                if ((portsAt(j) & side) && meets(j, side) && kindAt(step(j, side)) != Kind::Node)
                    walk(j, side);
    }

    void listRunsAtJoins() {
        atJoin.assign(joins.size(), {});
        for (int i = 0; i < static_cast<int>(runs.size()); ++i)
            for (int end = 0; end < 2; ++end) {
                const Run& run = runs[static_cast<std::size_t>(i)];
                const End& e = end ? run.b : run.a;
                if (e.type == End::Join)
                    atJoin[static_cast<std::size_t>(e.index)].push_back({i, end});
            }
    }

    // Whether the run flows out of the end `end`.
    static bool leaves(const Run& run, int end) { return run.direction == (end == 0 ? 1 : -1); }

    // At a join every run not known yet flows out when all known ones flow in, and in
    // when all flow out; what that settles is followed on through the joins beyond.
    void propagate(std::vector<int> pending, bool byArrows) {
        while (!pending.empty()) {
            const int j = pending.back();
            pending.pop_back();
            int in = 0, out = 0, unknown = 0;
            for (auto [i, end] : atJoin[static_cast<std::size_t>(j)]) {
                const Run& run = runs[static_cast<std::size_t>(i)];
                if (run.direction == 0)
                    ++unknown;
                else if (leaves(run, end))
                    ++out;
                else
                    ++in;
            }
            if (!unknown || (in > 0) == (out > 0)) continue;
            for (auto [i, end] : atJoin[static_cast<std::size_t>(j)]) {
                Run& run = runs[static_cast<std::size_t>(i)];
                if (run.direction != 0) continue;
                run.direction = (in > 0) == (end == 0) ? 1 : -1;
                run.byArrows = byArrows;
                const End& other = end ? run.a : run.b;
                if (other.type == End::Join) pending.push_back(other.index);
            }
        }
    }

    void orient() {
        listRunsAtJoins();
        std::vector<int> all(joins.size());
        for (int j = 0; j < static_cast<int>(joins.size()); ++j)
            all[static_cast<std::size_t>(j)] = j;
        propagate(all, true);
        // What no arrow settles runs top to bottom, then left to right, each on its own.
        for (Run& run : runs)
            if (run.direction == 0) run.direction = readsBefore(run.b.cell, run.a.cell) ? -1 : 1;
    }

    const std::string& wordsAt(FlowCell c) {
        if (!labelRead[c]) {
            labels[c] = pieceWords(*cellAt(chart, c));
            labelRead[c] = true;
        }
        return labels[c];
    }

    static void append(Path& path, const Run& run, bool forward) {
        if (forward)
            path.cells.insert(path.cells.end(), run.cells.begin(), run.cells.end());
        else
            path.cells.insert(path.cells.end(), run.cells.rbegin(), run.cells.rend());
        path.byArrows = path.byArrows && run.byArrows;
    }

    struct Step {
        int run, end, parent;
    };

    // The cells of the way the search took to step k, from the node it started at.
    Path pathTo(const std::vector<Step>& steps, int k) const {
        std::vector<int> chain;
        for (int at = k; at >= 0; at = steps[static_cast<std::size_t>(at)].parent)
            chain.push_back(at);
        Path path;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            const Step& s = steps[static_cast<std::size_t>(*it)];
            const Run& r = runs[static_cast<std::size_t>(s.run)];
            const End& from = s.end ? r.b : r.a;
            if (from.type == End::Join) path.cells.push_back(from.cell);
            append(path, r, s.end == 0);
        }
        return path;
    }

    // From a run leaving a node, every node reached through runs flowing on through the
    // joins, each by the first way found.
    void follow(int source, Ports fromSide, int firstRun, int firstEnd) {
        std::vector<Step> steps{{firstRun, firstEnd, -1}};
        std::vector<int> seenBy; // joins seen in this search
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Run& run = runs[static_cast<std::size_t>(steps[k].run)];
            const End& to = steps[k].end ? run.a : run.b;
            if (to.type == End::Node) {
                addEdge(source, fromSide, to, pathTo(steps, static_cast<int>(k)));
                continue;
            }
            if (to.type != End::Join || joinSeen[static_cast<std::size_t>(to.index)]) continue;
            joinSeen[static_cast<std::size_t>(to.index)] = 1;
            seenBy.push_back(to.index);
            for (auto [i, end] : atJoin[static_cast<std::size_t>(to.index)])
                if (leaves(runs[static_cast<std::size_t>(i)], end))
                    steps.push_back({i, end, static_cast<int>(k)});
        }
        for (int j : seenBy)
            joinSeen[static_cast<std::size_t>(j)] = 0;
    }

    void addEdge(int source, Ports fromSide, const End& target, const Path& path) {
        if (!found.insert({source, fromSide, target.index, target.side}).second) return;
        FlowEdge edge;
        edge.from = source;
        edge.to = target.index;
        edge.fromSide = fromSide;
        edge.toSide = target.side;
        edge.byArrows = path.byArrows;
        edge.cells = path.cells;
        edge.label =
            joinedLabel(path.cells, [&](FlowCell c) -> const std::string& { return wordsAt(c); });
        graph.edges.push_back(std::move(edge));
    }

    void findEdges() {
        joinSeen.assign(joins.size(), 0);
        for (int n = 0; n < static_cast<int>(graph.nodes.size()); ++n) {
            const FlowNode& node = graph.nodes[static_cast<std::size_t>(n)];
            const FlowCell below = step(node.cell, kSouth);
            if ((node.ports & kSouth) && kindAt(below) == Kind::Node && (portsAt(below) & kNorth))
                addEdge(n, kSouth, endAt(below, kNorth), Path{{}, false});
        }
        for (int i = 0; i < static_cast<int>(runs.size()); ++i)
            for (int end = 0; end < 2; ++end) {
                const Run& run = runs[static_cast<std::size_t>(i)];
                const End& e = end ? run.b : run.a;
                if (e.type == End::Node && leaves(run, end)) follow(e.index, e.side, i, end);
            }
        std::stable_sort(graph.edges.begin(), graph.edges.end(),
                         [](const FlowEdge& x, const FlowEdge& y) {
                             return x.from != y.from ? x.from < y.from : x.to < y.to;
                         });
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
    reader.orient();
    reader.findEdges();
    graph.joins = reader.joins;
    return graph;
}

bool isCommentEdge(const FlowGraph& graph, const FlowEdge& edge) {
    return graph.nodes[static_cast<std::size_t>(edge.from)].symbol == kAnnotationSymbol ||
           graph.nodes[static_cast<std::size_t>(edge.to)].symbol == kAnnotationSymbol;
}

std::string edgeLabel(const ChartGrid& chart, const std::vector<FlowCell>& cells) {
    return joinedLabel(cells, [&](FlowCell c) { return pieceWords(*cellAt(chart, c)); });
}
