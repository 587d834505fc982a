#include "flowchart/placement.h"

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
constexpr int kContinuedRowWidth = kChartColumns - 1;

struct Layering {
    std::vector<int> layer;     // per node
    std::vector<bool> reversed; // per edge
    int layers = 0;
};

// Loops broken by turning back each edge that closes one in a depth-first walk, then
// each node's layer as its longest path from the sources.
Layering layerNodes(const FlowDescription& d) {
    const int n = static_cast<int>(d.nodes.size());
    Layering out;
    out.layer.assign(n, 0);
    out.reversed.assign(d.edges.size(), false);
    std::vector<std::vector<int>> leaving(n);
    for (std::size_t e = 0; e < d.edges.size(); ++e)
        if (d.edges[e].from != d.edges[e].to)
            leaving[d.edges[e].from].push_back(static_cast<int>(e));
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
            const int v = d.edges[e].to;
            if (state[v] == 1) {
                out.reversed[e] = true;
            } else if (state[v] == 0) {
                state[v] = 1;
                walk.push_back({v, 0});
            }
        }
    }
    std::vector<int> into(n, 0);
    std::vector<std::vector<int>> next(n);
    for (std::size_t e = 0; e < d.edges.size(); ++e) {
        int a = d.edges[e].from, b = d.edges[e].to;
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

// The layers' orders: real nodes and one dummy per layer an edge passes, sorted by
// the mean place of their neighbours in sweeps down and up; the order with the fewest
// crossings is kept.
std::vector<std::vector<int>> orderLayers(const FlowDescription& d, const Layering& l) {
    const int n = static_cast<int>(d.nodes.size());
    std::vector<std::vector<int>> order(l.layers);
    std::vector<int> layerOf(l.layer);
    for (int v = 0; v < n; ++v)
        order[l.layer[v]].push_back(v);
    // Segments between adjacent layers, upper item first.
    std::vector<std::pair<int, int>> segments;
    for (std::size_t e = 0; e < d.edges.size(); ++e) {
        int a = d.edges[e].from, b = d.edges[e].to;
        if (a == b) continue;
        if (l.reversed[e]) std::swap(a, b);
        int upper = a;
        for (int layer = l.layer[a] + 1; layer < l.layer[b]; ++layer) {
            if (segments.size() >= kMostSegments) break;
            const int dummy = static_cast<int>(layerOf.size());
            layerOf.push_back(layer);
            order[layer].push_back(dummy);
            segments.push_back({upper, dummy});
            upper = dummy;
        }
        if (segments.size() < kMostSegments) segments.push_back({upper, b});
    }
    const std::size_t items = layerOf.size();
    std::vector<std::vector<int>> up(items), down(items);
    for (auto [a, b] : segments) {
        if (layerOf[a] + 1 != layerOf[b]) continue; // cut short above
        down[a].push_back(b);
        up[b].push_back(a);
    }
    std::vector<double> place(items, 0);
    auto number = [&] {
        for (const auto& layer : order)
            for (std::size_t i = 0; i < layer.size(); ++i)
                place[layer[i]] = static_cast<double>(i);
    };
    auto crossings = [&] {
        long count = 0;
        for (std::size_t i = 0; i < segments.size(); ++i)
            for (std::size_t j = i + 1; j < segments.size(); ++j) {
                const auto [a, b] = segments[i];
                const auto [c, e] = segments[j];
                if (layerOf[a] != layerOf[c]) continue;
                count += (place[a] - place[c]) * (place[b] - place[e]) < 0;
            }
        return count;
    };
    number();
    auto best = order;
    long fewest = crossings();
    for (int sweep = 0; sweep < kSweeps && fewest > 0; ++sweep) {
        const bool downwards = sweep % 2 == 0;
        for (int k = 1; k < l.layers; ++k) {
            auto& layer = order[downwards ? k : l.layers - 1 - k];
            std::vector<std::pair<double, int>> keyed;
            for (int item : layer) {
                const auto& near = downwards ? up[item] : down[item];
                double mean = place[item];
                if (!near.empty()) {
                    mean = 0;
                    for (int other : near)
                        mean += place[other];
                    mean /= static_cast<double>(near.size());
                }
                keyed.push_back({mean, item});
            }
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (std::size_t i = 0; i < layer.size(); ++i) {
                layer[i] = keyed[i].second;
                place[layer[i]] = static_cast<double>(i);
            }
        }
        if (const long now = crossings(); now < fewest) {
            fewest = now;
            best = order;
        }
    }
    for (auto& layer : best)
        std::erase_if(layer, [n](int item) { return item >= n; });
    return best;
}

// What placing a node below another it has no edge with costs: it takes the way down
// that the upper node's lines need. Less than a column's distance from where it wants
// to be, so that it only decides between places as near.
constexpr double kBlockingCost = 0.5;

// Columns for nodes in their order, as near as may be to where each wants to be (-1:
// anywhere), kBlockingCost more for each node blocking[i] marks as under a stranger in
// that column, nearest to the home column on a tie and right of it before left, so that a
// column kept free stays free.
std::vector<int> assignColumns(const std::vector<double>& wanted,
                               const std::vector<unsigned>& blocking, int home) {
    const int m = static_cast<int>(wanted.size());
    std::vector<int> best;
    double lowest = 1e18;
    for (int set = 0; set < (1 << kChartColumns); ++set) {
        if (std::popcount(static_cast<unsigned>(set)) != m) continue;
        std::vector<int> columns;
        double cost = 0;
        for (int c = 0; c < kChartColumns; ++c)
            if (set & (1 << c)) columns.push_back(c);
        for (int i = 0; i < m; ++i) {
            if (wanted[i] >= 0) cost += std::abs(columns[i] - wanted[i]);
            if (blocking[i] & (1u << columns[i])) cost += kBlockingCost;
            cost += std::abs(columns[i] - home) * 1e-3 + (columns[i] < home) * 1e-2;
        }
        if (cost < lowest) {
            lowest = cost;
            best = columns;
        }
    }
    return best;
}

std::string nodeName(const FlowDescription& d, int v) {
    return d.nodes[v].id;
}

void placeTopDown(const FlowDescription& d, const std::vector<std::vector<int>>& order,
                  const Layering& l, int gap, HomeColumn homeColumn, FlowchartPlacement& out) {
    // A loop back runs up the side: column A is kept for it where the layers allow.
    const bool loops = std::find(l.reversed.begin(), l.reversed.end(), true) != l.reversed.end();
    const int home = homeColumn == HomeColumn::B || (homeColumn == HomeColumn::ForLoops && loops);
    std::vector<std::vector<int>> bands;
    std::vector<int> bandOf(d.nodes.size(), -1);
    for (const auto& layer : order) {
        const int count = static_cast<int>(layer.size());
        const int rows =
            count <= kChartColumns ? 1 : (count + kContinuedRowWidth - 1) / kContinuedRowWidth;
        int at = 0;
        for (int r = 0; r < rows; ++r) {
            const int size = count / rows + (r < count % rows ? 1 : 0);
            bands.emplace_back(layer.begin() + at, layer.begin() + at + size);
            for (int v : bands.back())
                bandOf[v] = static_cast<int>(bands.size()) - 1;
            at += size;
        }
    }
    // Neighbours in either direction, for where a node wants to be.
    std::vector<std::vector<int>> near(d.nodes.size());
    for (const DescribedEdge& e : d.edges)
        if (e.from != e.to) {
            near[e.from].push_back(e.to);
            near[e.to].push_back(e.from);
        }
    // A boundary crossed only by straight edges between stacked neighbours needs one row.
    // A loop back into a node of the first row comes in from above: that row moves down.
    int row = 0;
    for (std::size_t e = 0; e < d.edges.size(); ++e)
        if (l.reversed[e] && bandOf[d.edges[e].to] == 0) row = 1;
    for (std::size_t b = 0; b < bands.size(); ++b) {
        // The node lowest so far in each column, which a node placed below it blocks.
        int lowest[kChartColumns];
        std::fill(std::begin(lowest), std::end(lowest), -1);
        for (std::size_t a = 0; a < b; ++a)
            for (int u : bands[a])
                if (out.cells[u].column >= 0) lowest[out.cells[u].column] = u;
        std::vector<double> wanted;
        std::vector<unsigned> blocking;
        for (int v : bands[b]) {
            unsigned mask = 0;
            for (int c = 0; c < kChartColumns; ++c)
                if (lowest[c] >= 0 &&
                    std::find(near[v].begin(), near[v].end(), lowest[c]) == near[v].end())
                    mask |= 1u << c;
            blocking.push_back(mask);
            double sum = 0;
            int count = 0;
            for (int u : near[v])
                if (bandOf[u] < static_cast<int>(b) && out.cells[u].column >= 0) {
                    sum += out.cells[u].column;
                    ++count;
                }
            wanted.push_back(count ? sum / count : -1);
        }
        const std::vector<int> columns = assignColumns(wanted, blocking, home);
        if (b > 0) {
            bool straight = true;
            for (std::size_t e = 0; e < d.edges.size(); ++e) {
                const int lo = std::min(bandOf[d.edges[e].from], bandOf[d.edges[e].to]);
                const int hi = std::max(bandOf[d.edges[e].from], bandOf[d.edges[e].to]);
                if (lo >= static_cast<int>(b) || hi < static_cast<int>(b) || lo == hi) continue;
                const int lower = bandOf[d.edges[e].to] == hi ? d.edges[e].to : d.edges[e].from;
                const int upper = lower == d.edges[e].to ? d.edges[e].from : d.edges[e].to;
                std::size_t i =
                    std::find(bands[b].begin(), bands[b].end(), lower) - bands[b].begin();
                straight &= hi == lo + 1 && hi == static_cast<int>(b) && !l.reversed[e] &&
                            i < columns.size() && columns[i] == out.cells[upper].column;
            }
            row += straight ? 2 : gap + 1;
        }
        for (std::size_t i = 0; i < bands[b].size(); ++i) {
            const int v = bands[b][i];
            if (row < kChartRows) {
                out.cells[v] = {columns[i], row};
            } else {
                out.problems.push_back("node " + nodeName(d, v) + " does not fit in " +
                                       std::to_string(kChartRows) + " rows: left out");
            }
        }
    }
}

void placeLeftRight(const FlowDescription& d, const std::vector<std::vector<int>>& order, int gap,
                    FlowchartPlacement& out) {
    const int layers = static_cast<int>(order.size());
    // Up to three layers leave a column between each for the lines; more go in every
    // column, each node below those it comes from, so that a line can turn down to it.
    const int spacing = layers * 2 - 1 <= kChartColumns ? 2 : 1;
    std::vector<std::vector<int>> before(d.nodes.size());
    std::vector<int> layerOf(d.nodes.size(), 0);
    for (int layer = 0; layer < layers; ++layer)
        for (int v : order[layer])
            layerOf[v] = layer;
    for (const DescribedEdge& e : d.edges) {
        if (e.from == e.to) continue;
        const bool forward = layerOf[e.from] < layerOf[e.to];
        if (layerOf[e.from] != layerOf[e.to])
            before[forward ? e.to : e.from].push_back(forward ? e.from : e.to);
    }
    for (int layer = 0; layer < layers; ++layer) {
        int row = 0;
        for (int v : order[layer]) {
            int wanted = 0;
            if (spacing == 2) {
                int sum = 0, count = 0;
                for (int u : before[v])
                    if (out.cells[u].column >= 0) sum += out.cells[u].row, ++count;
                wanted = count ? (sum + count / 2) / count : 0;
            } else {
                for (int u : before[v])
                    if (out.cells[u].column >= 0) wanted = std::max(wanted, out.cells[u].row + 2);
            }
            row = std::max(row, wanted);
            if (row < kChartRows) {
                out.cells[v] = {layer * spacing, row};
            } else {
                out.problems.push_back("node " + nodeName(d, v) + " does not fit in " +
                                       std::to_string(kChartRows) + " rows: left out");
            }
            row += gap + 1;
        }
    }
}

} // namespace

FlowchartPlacement placeFlowchart(const FlowDescription& d, int gap, HomeColumn home) {
    FlowchartPlacement out;
    out.cells.assign(d.nodes.size(), FlowCell{-1, -1});
    const Layering l = layerNodes(d);
    out.layers = l.layer;
    out.reversed = l.reversed;
    const std::vector<std::vector<int>> order = orderLayers(d, l);
    out.direction = d.direction;
    if (d.direction == FlowDirection::LeftRight && l.layers > kChartColumns) {
        out.problems.push_back(std::to_string(l.layers) + " layers do not fit in " +
                               std::to_string(kChartColumns) + " columns: laid out top down");
        out.direction = FlowDirection::TopDown;
    }
    if (out.direction == FlowDirection::LeftRight) {
        placeLeftRight(d, order, gap, out);
    } else {
        placeTopDown(d, order, l, gap, home, out);
    }
    return out;
}
