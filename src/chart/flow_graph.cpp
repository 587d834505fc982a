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
    const std::string picture = placedPicture(symbol);
    CellWindow window;
    window.show(picture);
    struct Port {
        Ports side;
        int at;
        const char* lineCharacters;
    };
    static constexpr Port kPorts[] = {
        {kNorth, 10, "|+^V"},
        {kSouth, 5 * kCellWidth + 10, "|+^V"},
        {kWest, 2 * kCellWidth, "-|+<>()"},
        {kEast, 2 * kCellWidth + kCellWidth - 1, "-|+<>()"},
    };
    Ports ports = 0;
    for (const Port& p : kPorts) {
        const unsigned char c = window.cells[p.at];
        if (c != ' ' && std::strchr(p.lineCharacters, c)) ports |= p.side;
    }
    return ports;
}

namespace {

// Earlier in reading order: higher up, then further left.
bool readsBefore(FlowCell a, FlowCell b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

enum class Kind : unsigned char { Empty, Piece, Node };

// An end of a run of pieces: a node, a branch (a tee or junction), or nowhere.
struct End {
    enum Type : unsigned char { Nowhere, Node, Branch } type = Nowhere;
    int index = -1;  // node or branch index
    Ports side = 0;  // the side of the node or branch the run meets
    FlowCell cell{}; // the node or branch cell, or the last piece of a run ending nowhere
};

// A run of two-sided pieces between two ends, as walked from `a` to `b`.
struct Run {
    End a, b;
    std::vector<FlowCell> cells;
    int direction = 0; // +1 from a to b, -1 from b to a, 0 not known yet
    bool byArrows = false;
};

struct Reader {
    FlowGraph& graph;
    Kind kind[kChartColumns][kChartRows];
    Ports ports[kChartColumns][kChartRows];
    int branchAt[kChartColumns][kChartRows];
    std::vector<FlowCell> branches;
    std::vector<Run> runs;
    bool walked[kChartColumns][kChartRows][4] = {};

    explicit Reader(FlowGraph& g) : graph(g) {}

    Kind kindAt(FlowCell c) const { return onChart(c) ? kind[c.column][c.row] : Kind::Empty; }
    Ports portsAt(FlowCell c) const { return onChart(c) ? ports[c.column][c.row] : 0; }

    // Whether the neighbour of c through `side` has the facing side.
    bool meets(FlowCell c, Ports side) const {
        return (portsAt(step(c, side)) & oppositeSide(side)) != 0;
    }

    void read() {
        Ports symbolPorts[kSymbolCount + 1] = {};
        for (int n = 1; n <= kSymbolCount; ++n)
            symbolPorts[n] = nodePorts(n);
        for (int r = 0; r < kChartRows; ++r)
            for (int c = 0; c < kChartColumns; ++c) {
                graph.nodeAt[c][r] = -1;
                branchAt[c][r] = -1;
                const CellRecord* cell = cellAt(c, r);
                const Ports piece = cell ? portsOf(cell->symbol) : 0;
                if (!cell) {
                    kind[c][r] = Kind::Empty;
                    ports[c][r] = 0;
                } else if (piece) {
                    kind[c][r] = Kind::Piece;
                    ports[c][r] = piece;
                    if (portCount(piece) >= 3) {
                        branchAt[c][r] = static_cast<int>(branches.size());
                        branches.push_back({c, r});
                    }
                } else {
                    kind[c][r] = Kind::Node;
                    const Ports p = cell->symbol >= 1 && cell->symbol <= kSymbolCount
                                        ? symbolPorts[cell->symbol]
                                        : Ports{0};
                    ports[c][r] = p;
                    graph.nodeAt[c][r] = static_cast<int>(graph.nodes.size());
                    graph.nodes.push_back({{c, r}, cell->symbol, p});
                }
            }
    }

    void findDangling() {
        for (int r = 0; r < kChartRows; ++r)
            for (int c = 0; c < kChartColumns; ++c) {
                if (kind[c][r] != Kind::Piece) continue;
                for (Ports side : kSides)
                    if ((ports[c][r] & side) && !meets({c, r}, side))
                        graph.dangling.push_back({{c, r}, side});
            }
    }

    End endAt(FlowCell c, Ports side) const {
        End e;
        e.cell = c;
        e.side = side;
        if (kindAt(c) == Kind::Node) {
            e.type = End::Node;
            e.index = graph.nodeAt[c.column][c.row];
        } else {
            e.type = End::Branch;
            e.index = branchAt[c.column][c.row];
        }
        return e;
    }

    // Walks from a node or branch out of its side `side`, which meets a piece.
    void walk(FlowCell from, Ports side) {
        if (walked[from.column][from.row][sideIndex(side)]) return;
        walked[from.column][from.row][sideIndex(side)] = true;
        Run run;
        run.a = endAt(from, side);
        int forward = 0, backward = 0, first = 0;
        FlowCell at = step(from, side);
        Ports entered = oppositeSide(side);
        // A run cannot be longer than the chart; the bound only guards the walk.
        for (int guard = 0; guard <= kChartColumns * kChartRows; ++guard) {
            if (kindAt(at) == Kind::Node || branchAt[at.column][at.row] >= 0) {
                run.b = endAt(at, entered);
                walked[at.column][at.row][sideIndex(entered)] = true;
                break;
            }
            run.cells.push_back(at);
            const Ports out = static_cast<Ports>(portsAt(at) & ~entered);
            const CellRecord* cell = cellAt(at.column, at.row);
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
        for (FlowCell b : branches)
            for (Ports side : kSides)
                if ((portsAt(b) & side) && meets(b, side) && kindAt(step(b, side)) != Kind::Node)
                    walk(b, side);
    }

    // The runs that meet each branch, with the end that meets it (0: a, 1: b).
    std::vector<std::vector<std::pair<int, int>>> atBranch;

    void listRunsAtBranches() {
        atBranch.assign(branches.size(), {});
        for (int i = 0; i < static_cast<int>(runs.size()); ++i)
            for (int end = 0; end < 2; ++end) {
                const End& e =
                    end ? runs[static_cast<std::size_t>(i)].b : runs[static_cast<std::size_t>(i)].a;
                if (e.type == End::Branch)
                    atBranch[static_cast<std::size_t>(e.index)].push_back({i, end});
            }
    }

    // Whether the run flows out of the end `end`.
    static bool leaves(const Run& run, int end) { return run.direction == (end == 0 ? 1 : -1); }

    // At a branch every run not known yet flows out when all known ones flow in, and in
    // when all flow out; what that settles is followed on through the branches beyond.
    void propagate(std::vector<int> pending, bool byArrows) {
        while (!pending.empty()) {
            const int b = pending.back();
            pending.pop_back();
            int in = 0, out = 0, unknown = 0;
            for (auto [i, end] : atBranch[static_cast<std::size_t>(b)]) {
                const Run& run = runs[static_cast<std::size_t>(i)];
                if (run.direction == 0)
                    ++unknown;
                else if (leaves(run, end))
                    ++out;
                else
                    ++in;
            }
            if (!unknown || (in > 0) == (out > 0)) continue;
            for (auto [i, end] : atBranch[static_cast<std::size_t>(b)]) {
                Run& run = runs[static_cast<std::size_t>(i)];
                if (run.direction != 0) continue;
                run.direction = (in > 0) == (end == 0) ? 1 : -1;
                run.byArrows = byArrows;
                const End& other = end ? run.a : run.b;
                if (other.type == End::Branch) pending.push_back(other.index);
            }
        }
    }

    void orient() {
        listRunsAtBranches();
        std::vector<int> all(branches.size());
        for (int b = 0; b < static_cast<int>(branches.size()); ++b)
            all[static_cast<std::size_t>(b)] = b;
        propagate(all, true);
        // What no arrow settles runs top to bottom, then left to right, each on its own.
        for (Run& run : runs)
            if (run.direction == 0) run.direction = readsBefore(run.b.cell, run.a.cell) ? -1 : 1;
    }

    // The text typed on a piece, its blanks run together.
    static std::string pieceLabel(FlowCell c) {
        const std::string typed = typedFieldText(*cellAt(c.column, c.row));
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

    std::string labels[kChartColumns][kChartRows];
    bool labelRead[kChartColumns][kChartRows] = {};

    const std::string& labelOf(FlowCell c) {
        if (!labelRead[c.column][c.row]) {
            labels[c.column][c.row] = pieceLabel(c);
            labelRead[c.column][c.row] = true;
        }
        return labels[c.column][c.row];
    }

    struct Path {
        std::vector<FlowCell> cells;
        bool byArrows = true;
    };

    static void append(Path& path, const Run& run, bool forward) {
        if (forward)
            path.cells.insert(path.cells.end(), run.cells.begin(), run.cells.end());
        else
            path.cells.insert(path.cells.end(), run.cells.rbegin(), run.cells.rend());
        path.byArrows = path.byArrows && run.byArrows;
    }

    // From a run leaving a node, every node reached through runs flowing on through the
    // branches, each by the first way found.
    void follow(int source, Ports fromSide, int firstRun, int firstEnd) {
        struct Step {
            int run, end, parent;
        };
        std::vector<Step> steps{{firstRun, firstEnd, -1}};
        std::vector<int> seenBy; // branches seen in this search
        for (std::size_t k = 0; k < steps.size(); ++k) {
            const Run& run = runs[static_cast<std::size_t>(steps[k].run)];
            const End& to = steps[k].end ? run.a : run.b;
            if (to.type == End::Node) {
                Path path;
                std::vector<int> chain;
                for (int at = static_cast<int>(k); at >= 0;
                     at = steps[static_cast<std::size_t>(at)].parent)
                    chain.push_back(at);
                for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                    const Step& s = steps[static_cast<std::size_t>(*it)];
                    const Run& r = runs[static_cast<std::size_t>(s.run)];
                    const End& from = s.end ? r.b : r.a;
                    if (from.type == End::Branch) path.cells.push_back(from.cell);
                    append(path, r, s.end == 0);
                }
                addEdge(source, fromSide, to, path);
                continue;
            }
            if (to.type != End::Branch || branchSeen[static_cast<std::size_t>(to.index)]) continue;
            branchSeen[static_cast<std::size_t>(to.index)] = 1;
            seenBy.push_back(to.index);
            for (auto [i, end] : atBranch[static_cast<std::size_t>(to.index)])
                if (leaves(runs[static_cast<std::size_t>(i)], end))
                    steps.push_back({i, end, static_cast<int>(k)});
        }
        for (int b : seenBy)
            branchSeen[static_cast<std::size_t>(b)] = 0;
    }
    std::vector<char> branchSeen;

    // The edges found, by their ends: one edge from a side of a node to a side of another.
    std::set<std::array<int, 4>> found;

    void addEdge(int source, Ports fromSide, const End& target, const Path& path) {
        if (!found.insert({source, fromSide, target.index, target.side}).second) return;
        FlowEdge edge;
        edge.from = source;
        edge.to = target.index;
        edge.fromSide = fromSide;
        edge.toSide = target.side;
        edge.byArrows = path.byArrows;
        edge.cells = path.cells;
        std::vector<FlowCell> ordered = path.cells;
        std::sort(ordered.begin(), ordered.end(), readsBefore);
        ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
        for (FlowCell c : ordered) {
            const std::string& words = labelOf(c);
            if (words.empty()) continue;
            if (!edge.label.empty()) edge.label += ' ';
            edge.label += words;
        }
        graph.edges.push_back(std::move(edge));
    }

    void findEdges() {
        branchSeen.assign(branches.size(), 0);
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

FlowGraph buildFlowGraph() {
    ++flowStatistics.graphBuilds;
    FlowGraph graph;
    Reader reader(graph);
    reader.read();
    reader.findDangling();
    reader.findRuns();
    reader.orient();
    reader.findEdges();
    graph.joins = reader.branches;
    return graph;
}
