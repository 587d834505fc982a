// The placement of a layered layout: cycle breaking (each edge that closes a loop in a
// depth-first walk is turned back), longest-path layers, then the order within each
// layer by barycentre sweeps down and up, a dummy item standing in for an edge in each
// layer it crosses, keeping the order of the fewest crossings (the crossing count of
// the segments between adjacent layers). Top down, each layer is a row band (a wide one
// goes on over further rows) whose nodes take the columns nearest their placed
// neighbours; left to right, each layer is a column.
//
// placeFlowchart is a pure function of the description: it reads no chart and lays no
// line, and it leaves every node in a cell of its own with a row between stacked nodes.
#include "flowchart/placement.h"

#include "chart/flow_graph.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace {

constexpr int kSweeps = 8;
// Enough for any graph that fits the grid; a larger one is ordered more roughly.
constexpr std::size_t kMostSegments = 4000;
// A layer wider than the grid continues on further rows of at most this many nodes,
// so that lines to the rows below pass beside them.
constexpr int kContinuedRowWidth = kChartColumns / 2;

struct Layering {
    std::vector<int> layer;     // per node
    std::vector<bool> reversed; // per edge
    int layers = 0;
};

// Cycle breaking: each edge that closes a loop in a depth-first walk is turned back.
std::vector<bool> loopsTurnedBack(const FlowDescription& description) {
    const int n = static_cast<int>(description.nodes.size());
    std::vector<bool> reversed(description.edges.size(), false);
    std::vector<std::vector<int>> leaving(n);
    for (std::size_t e = 0; e < description.edges.size(); ++e)
        if (description.edges[e].from != description.edges[e].to)
            leaving[description.edges[e].from].push_back(static_cast<int>(e));
    std::vector<int> state(n, 0); // 0 unseen, 1 on the walk, 2 done
    std::vector<std::pair<int, std::size_t>> walk;
    for (int root = 0; root < n; ++root) {
        if (state[root]) continue;
        walk.push_back({root, 0});
        state[root] = 1;
        while (!walk.empty()) {
            auto& [u, next] = walk.back();
            if (next == leaving[u].size()) {
                state[u] = 2;
                walk.pop_back();
                continue;
            }
            const int e = leaving[u][next++];
            const int v = description.edges[e].to;
            if (state[v] == 1) {
                reversed[e] = true;
            } else if (state[v] == 0) {
                state[v] = 1;
                walk.push_back({v, 0});
            }
        }
    }
    return reversed;
}

// Loops broken, then each node's layer as its longest path from the sources.
Layering layerNodes(const FlowDescription& description) {
    const int n = static_cast<int>(description.nodes.size());
    Layering out;
    out.layer.assign(n, 0);
    out.reversed = loopsTurnedBack(description);
    std::vector<int> into(n, 0);
    std::vector<std::vector<int>> next(n);
    for (std::size_t e = 0; e < description.edges.size(); ++e) {
        int a = description.edges[e].from, b = description.edges[e].to;
        if (a == b) continue;
        if (out.reversed[e]) std::swap(a, b);
        next[a].push_back(b);
        ++into[b];
    }
    std::vector<int> ready;
    for (int v = n - 1; v >= 0; --v)
        if (!into[v]) ready.push_back(v);
    while (!ready.empty()) {
        const int u = ready.back();
        ready.pop_back();
        out.layers = std::max(out.layers, out.layer[u] + 1);
        for (int v : next[u]) {
            out.layer[v] = std::max(out.layer[v], out.layer[u] + 1);
            if (!--into[v]) ready.push_back(v);
        }
    }
    return out;
}

// The items of the layers, the real nodes first and a dummy for every layer an edge
// passes, with the segments between adjacent layers, the upper item first.
struct LayeredItems {
    std::vector<std::vector<int>> order; // the items of each layer
    std::vector<int> layerOf;            // per item
    std::vector<std::pair<int, int>> segments;
    std::vector<std::vector<int>> up, down; // per item, its neighbours in the layers beside
    std::vector<double> place;              // per item, its place in its layer
};

LayeredItems layeredItems(const FlowDescription& description, const Layering& layering) {
    const int n = static_cast<int>(description.nodes.size());
    LayeredItems items{
        std::vector<std::vector<int>>(layering.layers), layering.layer, {}, {}, {}, {}};
    for (int v = 0; v < n; ++v)
        items.order[layering.layer[v]].push_back(v);
    for (std::size_t e = 0; e < description.edges.size(); ++e) {
        int a = description.edges[e].from, b = description.edges[e].to;
        if (a == b) continue;
        if (layering.reversed[e]) std::swap(a, b);
        int upper = a;
        for (int layer = layering.layer[a] + 1; layer < layering.layer[b]; ++layer) {
            if (items.segments.size() >= kMostSegments) break;
            const int dummy = static_cast<int>(items.layerOf.size());
            items.layerOf.push_back(layer);
            items.order[layer].push_back(dummy);
            items.segments.push_back({upper, dummy});
            upper = dummy;
        }
        if (items.segments.size() < kMostSegments) items.segments.push_back({upper, b});
    }
    const std::size_t count = items.layerOf.size();
    items.up.assign(count, {});
    items.down.assign(count, {});
    for (auto [a, b] : items.segments) {
        if (items.layerOf[a] + 1 != items.layerOf[b]) continue; // cut short above
        items.down[a].push_back(b);
        items.up[b].push_back(a);
    }
    items.place.assign(count, 0);
    for (const auto& layer : items.order)
        for (std::size_t i = 0; i < layer.size(); ++i)
            items.place[layer[i]] = static_cast<double>(i);
    return items;
}

// The crossing count: pairs of segments between the same two layers whose ends lie in
// opposite orders.
long crossings(const LayeredItems& items) {
    // The segments by the layer of their upper end, so that only those between the same
    // two layers are compared.
    std::vector<std::vector<std::pair<int, int>>> byLayer(items.order.size());
    for (const auto& segment : items.segments)
        byLayer[items.layerOf[segment.first]].push_back(segment);
    long count = 0;
    for (const auto& between : byLayer)
        for (std::size_t i = 0; i < between.size(); ++i)
            for (std::size_t j = i + 1; j < between.size(); ++j) {
                const auto [a, b] = between[i];
                const auto [c, e] = between[j];
                count += (items.place[a] - items.place[c]) * (items.place[b] - items.place[e]) < 0;
            }
    return count;
}

// One barycentre sweep over the layers, down or up: each layer's items sorted by the
// mean place of their neighbours in the layer before (an item without any keeps its
// own place).
void sweep(LayeredItems& items, bool downwards) {
    const int layers = static_cast<int>(items.order.size());
    for (int k = 1; k < layers; ++k) {
        auto& layer = items.order[downwards ? k : layers - 1 - k];
        std::vector<std::pair<double, int>> keyed;
        for (int item : layer) {
            const auto& near = downwards ? items.up[item] : items.down[item];
            double mean = items.place[item];
            if (!near.empty()) {
                mean = 0;
                for (int other : near)
                    mean += items.place[other];
                mean /= static_cast<double>(near.size());
            }
            keyed.push_back({mean, item});
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < layer.size(); ++i) {
            layer[i] = keyed[i].second;
            items.place[layer[i]] = static_cast<double>(i);
        }
    }
}

// The layers' orders of real nodes: sweeps down and up, the order with the fewest
// crossings kept.
std::vector<std::vector<int>> orderLayers(const FlowDescription& description,
                                          const Layering& layering) {
    LayeredItems items = layeredItems(description, layering);
    auto best = items.order;
    long fewest = crossings(items);
    for (int pass = 0; pass < kSweeps && fewest > 0; ++pass) {
        sweep(items, pass % 2 == 0);
        if (const long now = crossings(items); now < fewest) {
            fewest = now;
            best = items.order;
        }
    }
    const int n = static_cast<int>(description.nodes.size());
    for (auto& layer : best)
        std::erase_if(layer, [n](int item) { return item >= n; });
    return best;
}

// What placing a node below another it has no edge with costs: it takes the way down
// that the upper node's lines need. Less than a column's distance from where it wants
// to be, so that it only decides between places as near.
constexpr double kBlockingCost = 0.5;
// What two nodes of a band in neighbouring columns cost: a free column between them is
// a lane for the lines of branches, merges and loops.
constexpr double kNeighbourCost = 1.5;
// The middle of the grid, which a band is centred on.
constexpr double kCentre = (kChartColumns - 1) / 2.0;

// Columns for nodes in their order, as near as may be to where each wants to be (-1:
// anywhere), kBlockingCost more for each node blocking[i] marks as under a stranger in
// that column and kNeighbourCost for each two side by side, nearest the middle on a tie
// and left of it before right, in the columns `allowed` marks.
std::vector<int> assignColumns(const std::vector<double>& wanted,
                               const std::vector<unsigned>& blocking, unsigned allowed) {
    const int m = static_cast<int>(wanted.size());
    std::vector<int> best;
    double lowest = 1e18;
    for (int set = 0; set < (1 << kChartColumns); ++set) {
        if (std::popcount(static_cast<unsigned>(set)) != m || (set & ~allowed)) continue;
        std::vector<int> columns;
        double cost = kNeighbourCost * std::popcount(static_cast<unsigned>(set & (set >> 1)));
        for (int c = 0; c < kChartColumns; ++c)
            if (set & (1 << c)) columns.push_back(c);
        for (int i = 0; i < m; ++i) {
            if (wanted[i] >= 0) cost += std::abs(columns[i] - wanted[i]);
            if (blocking[i] & (1u << columns[i])) cost += kBlockingCost;
            cost += std::abs(columns[i] - kCentre) * 1e-2;
        }
        if (cost < lowest - 1e-9) {
            lowest = cost;
            best = columns;
        }
    }
    return best;
}

std::string leftOut(const FlowDescription& description, int v) {
    return "node " + description.nodes[v].id + " does not fit in " + std::to_string(kChartRows) +
           " rows: left out";
}

// The row bands top down: each layer one band, a layer wider than the grid several.
struct Bands {
    std::vector<std::vector<int>> nodes;
    std::vector<int> bandOf;  // per node, -1 for none
    std::vector<bool> goesOn; // per band, whether it goes on with the band above's layer
};

Bands rowBands(const FlowDescription& description, const std::vector<std::vector<int>>& order) {
    Bands bands{{}, std::vector<int>(description.nodes.size(), -1), {}};
    for (const auto& layer : order) {
        const int count = static_cast<int>(layer.size());
        const int rows =
            count <= kChartColumns ? 1 : (count + kContinuedRowWidth - 1) / kContinuedRowWidth;
        int at = 0;
        for (int r = 0; r < rows; ++r) {
            const int size = count / rows + (r < count % rows ? 1 : 0);
            bands.nodes.emplace_back(layer.begin() + at, layer.begin() + at + size);
            bands.goesOn.push_back(r > 0);
            for (int v : bands.nodes.back())
                bands.bandOf[v] = static_cast<int>(bands.nodes.size()) - 1;
            at += size;
        }
    }
    return bands;
}

// The columns of band b's nodes, each as near as may be to the mean column of its
// neighbours in the bands above (`near`, in either direction), without going under the
// lowest node of a column it has no edge with (`lowest`, per column, -1 for none).
std::vector<int> bandColumns(const Bands& bands, std::size_t b,
                             const std::vector<std::vector<int>>& near, const int* lowest,
                             const FlowchartPlacement& out) {
    std::vector<double> wanted;
    std::vector<unsigned> blocking;
    for (int v : bands.nodes[b]) {
        unsigned mask = 0;
        for (int c = 0; c < kChartColumns; ++c)
            if (lowest[c] >= 0 &&
                std::find(near[v].begin(), near[v].end(), lowest[c]) == near[v].end())
                mask |= 1u << c;
        blocking.push_back(mask);
        double sum = 0;
        int count = 0;
        for (int u : near[v])
            if (bands.bandOf[u] < static_cast<int>(b) && out.cells[u].column >= 0) {
                sum += out.cells[u].column;
                ++count;
            }
        wanted.push_back(count ? sum / count : -1);
    }
    // A layer that goes on over several rows keeps to the columns of its first, leaving
    // the columns between them free for the lines into and out of every row.
    unsigned allowed = (1u << kChartColumns) - 1;
    if (bands.goesOn[b]) {
        std::size_t first = b;
        while (bands.goesOn[first])
            --first;
        allowed = 0;
        for (int v : bands.nodes[first])
            allowed |= 1u << out.cells[v].column;
    }
    return assignColumns(wanted, blocking, allowed);
}

// Whether the boundary above band b is crossed only by straight edges between stacked
// neighbours, so that it needs one row.
bool crossedStraight(const FlowDescription& description, const Layering& layering,
                     const Bands& bands, std::size_t b, const std::vector<int>& crossing,
                     const std::vector<int>& columns, const FlowchartPlacement& out) {
    bool straight = true;
    for (int e : crossing) {
        const DescribedEdge& edge = description.edges[e];
        const int lo = std::min(bands.bandOf[edge.from], bands.bandOf[edge.to]);
        const int hi = std::max(bands.bandOf[edge.from], bands.bandOf[edge.to]);
        const int lower = bands.bandOf[edge.to] == hi ? edge.to : edge.from;
        const int upper = lower == edge.to ? edge.from : edge.to;
        const std::size_t i =
            std::find(bands.nodes[b].begin(), bands.nodes[b].end(), lower) - bands.nodes[b].begin();
        straight &= hi == lo + 1 && hi == static_cast<int>(b) && !layering.reversed[e] &&
                    i < columns.size() && columns[i] == out.cells[upper].column;
    }
    return straight;
}

// Whether the edge can be drawn as its two symbols meeting port to port: from a bottom
// port into a top port, with no label to show.
bool stackable(const FlowDescription& description, const DescribedEdge& edge) {
    return edge.label.empty() && (nodePorts(description.nodes[edge.from].symbol) & kSouth) &&
           (nodePorts(description.nodes[edge.to].symbol) & kNorth);
}

// Whether band b can stand right below band b - 1: every edge between the two runs down
// into the same column and can be drawn stacked, it is the only edge between its nodes,
// and every node standing right under another is joined to it so, since the graph reads
// any two symbols meeting port to port as an edge.
bool standsStacked(const FlowDescription& description, const Layering& layering, const Bands& bands,
                   std::size_t b, const std::vector<int>& crossing, const std::vector<int>& columns,
                   const FlowchartPlacement& out) {
    const int lower = static_cast<int>(b), upper = lower - 1;
    auto columnOf = [&](int v) {
        if (bands.bandOf[v] != lower) return out.cells[v].column;
        const auto& nodes = bands.nodes[b];
        return columns[std::find(nodes.begin(), nodes.end(), v) - nodes.begin()];
    };
    std::vector<std::pair<int, int>> stacked;
    for (int e : crossing) {
        const DescribedEdge& edge = description.edges[e];
        const int from = bands.bandOf[edge.from], to = bands.bandOf[edge.to];
        if (std::min(from, to) != upper || std::max(from, to) != lower) continue;
        if (from != upper || layering.reversed[e] || columnOf(edge.from) != columnOf(edge.to) ||
            !stackable(description, edge))
            return false;
        stacked.push_back({edge.from, edge.to});
    }
    for (const std::pair<int, int>& pair : stacked) {
        const auto between = std::count_if(crossing.begin(), crossing.end(), [&](int k) {
            const DescribedEdge& e = description.edges[k];
            return (e.from == pair.first && e.to == pair.second) ||
                   (e.from == pair.second && e.to == pair.first);
        });
        if (between != 1) return false;
    }
    for (int v : bands.nodes[b])
        for (int u : bands.nodes[b - 1])
            if (columnOf(u) == columnOf(v) &&
                std::find(stacked.begin(), stacked.end(), std::pair{u, v}) == stacked.end())
                return false;
    return true;
}

void placeTopDown(const FlowDescription& description, const std::vector<std::vector<int>>& order,
                  const Layering& layering, int gap, bool stack, FlowchartPlacement& out) {
    const Bands bands = rowBands(description, order);
    // Neighbours in either direction, for where a node wants to be.
    std::vector<std::vector<int>> near(description.nodes.size());
    for (const DescribedEdge& e : description.edges)
        if (e.from != e.to) {
            near[e.from].push_back(e.to);
            near[e.to].push_back(e.from);
        }
    // A loop back into a node of the first row comes in from above: that row moves down.
    int row = 0;
    for (std::size_t e = 0; e < description.edges.size(); ++e)
        if (layering.reversed[e] && bands.bandOf[description.edges[e].to] == 0) row = 1;
    // Per band, the edges that cross the boundary above it.
    std::vector<std::vector<int>> crossing(bands.nodes.size());
    for (std::size_t e = 0; e < description.edges.size(); ++e) {
        const int a = bands.bandOf[description.edges[e].from];
        const int z = bands.bandOf[description.edges[e].to];
        for (int b = std::min(a, z) + 1; b <= std::max(a, z); ++b)
            crossing[b].push_back(static_cast<int>(e));
    }
    // The node lowest so far in each column, which a node placed below it blocks.
    int lowest[kChartColumns];
    std::fill(std::begin(lowest), std::end(lowest), -1);
    for (std::size_t b = 0; b < bands.nodes.size(); ++b) {
        const std::vector<int> columns = bandColumns(bands, b, near, lowest, out);
        if (b > 0 && stack &&
            standsStacked(description, layering, bands, b, crossing[b], columns, out))
            row += 1;
        else if (b > 0)
            row += crossedStraight(description, layering, bands, b, crossing[b], columns, out)
                       ? 2
                       : gap + 1;
        for (std::size_t i = 0; i < bands.nodes[b].size(); ++i) {
            out.cells[bands.nodes[b][i]] = {columns[i], row};
            lowest[columns[i]] = bands.nodes[b][i];
        }
    }
}

void placeLeftRight(const FlowDescription& description, const std::vector<std::vector<int>>& order,
                    int gap, FlowchartPlacement& out) {
    const int layers = static_cast<int>(order.size());
    // Up to three layers leave a column between each for the lines; more go in every
    // column, each node a row below those it comes from, so that a line out of their
    // side turns down into it.
    const int spacing = layers * 2 - 1 <= kChartColumns ? 2 : 1;
    // Per node, the nodes of earlier layers it has an edge with, and whether that edge
    // has a label (which needs a straight piece to stand on).
    std::vector<std::vector<std::pair<int, bool>>> before(description.nodes.size());
    std::vector<int> layerOf(description.nodes.size(), 0);
    for (int layer = 0; layer < layers; ++layer)
        for (int v : order[layer])
            layerOf[v] = layer;
    for (const DescribedEdge& e : description.edges) {
        if (e.from == e.to) continue;
        const bool forward = layerOf[e.from] < layerOf[e.to];
        if (layerOf[e.from] != layerOf[e.to])
            before[forward ? e.to : e.from].push_back({forward ? e.from : e.to, !e.label.empty()});
    }
    for (int layer = 0; layer < layers; ++layer) {
        int row = 0;
        for (int v : order[layer]) {
            int wanted = 0;
            if (spacing == 2) {
                int sum = 0, count = 0;
                for (auto [u, labelled] : before[v])
                    if (layerOf[u] < layer) sum += out.cells[u].row, ++count;
                wanted = count ? (sum + count / 2) / count : 0;
            } else {
                for (auto [u, labelled] : before[v])
                    if (layerOf[u] < layer)
                        wanted = std::max(wanted, out.cells[u].row + (labelled ? 2 : 1));
            }
            row = std::max(row, wanted);
            out.cells[v] = {layer * spacing, row};
            row += gap + 1;
        }
    }
}

// Nodes placed past the grid's last row are left out, each named; the rows they
// needed are kept.
void leaveOutPastTheGrid(const FlowDescription& description, FlowchartPlacement& out) {
    for (std::size_t v = 0; v < out.cells.size(); ++v) {
        out.rowsNeeded = std::max(out.rowsNeeded, out.cells[v].row + 1);
        if (out.cells[v].row < kChartRows) continue;
        out.cells[v] = {-1, -1};
        out.problems.push_back(leftOut(description, static_cast<int>(v)));
    }
}

} // namespace

FlowchartPlacement placeFlowchart(const FlowDescription& description, int gap, bool stack) {
    FlowchartPlacement out;
    out.cells.assign(description.nodes.size(), FlowCell{-1, -1});
    const Layering layering = layerNodes(description);
    out.layers = layering.layer;
    out.reversed = layering.reversed;
    const std::vector<std::vector<int>> order = orderLayers(description, layering);
    out.direction = description.direction;
    if (description.direction == FlowDirection::LeftRight && layering.layers > kChartColumns) {
        out.problems.push_back(std::to_string(layering.layers) + " layers do not fit in " +
                               std::to_string(kChartColumns) + " columns: laid out top down");
        out.direction = FlowDirection::TopDown;
    }
    if (out.direction == FlowDirection::LeftRight)
        placeLeftRight(description, order, gap, out);
    else
        placeTopDown(description, order, layering, gap, stack, out);
    leaveOutPastTheGrid(description, out);
    return out;
}
