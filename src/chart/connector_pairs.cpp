/*
 * Turns the drawn edges into the flow, where a pair of connectors disappears and the lines on its
 * two sides become one edge. Connectors are grouped by text and by whether lines enter or leave
 * them, the groups become pairs and marks on the nodes, and PairWalk follows lines through them.
 * Pairs and marks must be complete before the walk begins, since it reads both.
 */
#include "chart/connector_pairs.h"

#include "chart/cell_composition.h"

#include <algorithm>
#include <map>

std::string connectorText(const CellRecord& connector) {
    const std::string typed = typedFieldText(connector);
    std::string words;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == ' ') continue;
        // A blank is written only ahead of a later word, so blanks at both ends vanish: "  A  1 "
        // gives "A 1". As `words` is not empty here, i is at least 1.
        if (!words.empty() && typed[i - 1] == ' ') words += ' ';
        words += typed[i];
    }
    return words;
}

namespace {

// The connectors of one text: those only lines enter, those only lines leave.
struct ConnectorGroup {
    std::vector<int> ins, outs;
};

std::map<std::string, ConnectorGroup> groupsOf(const ChartGrid& chart, const FlowGraph& graph,
                                               std::vector<int>& lone) {
    std::map<std::string, ConnectorGroup> groups;
    for (int n = 0; n < static_cast<int>(graph.nodes.size()); ++n) {
        const FlowNode& node = graph.nodes[static_cast<std::size_t>(n)];
        if (node.symbol != kConnectorSymbol) continue;
        const std::string text = connectorText(*cellAt(chart, node.cell));
        // A line from the connector back to itself counts neither as in nor as out.
        const bool in = std::any_of(graph.edges.begin(), graph.edges.end(),
                                    [&](const FlowEdge& e) { return e.to == n && e.from != n; });
        const bool out = std::any_of(graph.edges.begin(), graph.edges.end(),
                                     [&](const FlowEdge& e) { return e.from == n && e.to != n; });
        // A connector with lines in and out is a node the flow passes like any other.
        if (text.empty() || (in && out)) continue;
        if (!in && !out) {
            lone.push_back(n);
            continue;
        }
        (in ? groups[text].ins : groups[text].outs).push_back(n);
    }
    return groups;
}

// The flow from `source` along the line `line`: where it enters a paired connector, on
// through each connector of the pair and each line out of it, so that a chain of pairs
// is one edge too; `first` is the line the way began with, `pair` the first pair passed.
struct PairWalk {
    const FlowGraph& graph;
    std::vector<FlowEdge>& flow;
    std::vector<char> passing; // pairs on the way now

    void follow(const FlowEdge& first, const FlowEdge& line, const FlowEdge* labelled, int pair) {
        // The first label met on the way wins; a later line's label serves only while the lines
        // before it have none.
        if (!labelled && !line.label.empty()) labelled = &line;
        if (!graph.nodes[static_cast<std::size_t>(line.to)].paired) {
            FlowEdge e = first;
            e.to = line.to;
            e.toSide = line.toSide;
            // The joined edge is no single run of cells, so it carries none; whatever is not
            // overwritten here stays as in `first`.
            e.cells.clear();
            e.byArrows = first.byArrows && line.byArrows;
            e.label = labelled ? labelled->label : std::string();
            e.labelCells = labelled ? labelled->labelCells : std::vector<FlowCell>{};
            e.pair = pair;
            flow.push_back(std::move(e));
            return;
        }
        for (int p = 0; p < static_cast<int>(graph.pairs.size()); ++p) {
            const ConnectorPair& cp = graph.pairs[static_cast<std::size_t>(p)];
            if (cp.in != line.to || passing[static_cast<std::size_t>(p)]) continue;
            // A pair on the way is not entered again, which ends the walk where pairs lead round
            // in a ring. The mark is cleared afterwards so that another branch can pass the same
            // pair.
            passing[static_cast<std::size_t>(p)] = 1;
            for (const FlowEdge& next : graph.edges)
                if (next.from == cp.out) follow(first, next, labelled, pair < 0 ? p : pair);
            passing[static_cast<std::size_t>(p)] = 0;
        }
    }
};

} // namespace

void pairConnectors(const ChartGrid& chart, FlowGraph& graph) {
    std::vector<int> lone;
    for (auto& [text, group] : groupsOf(chart, graph, lone)) {
        if (group.ins.empty() || group.outs.empty()) {
            lone.insert(lone.end(), group.ins.begin(), group.ins.end());
            lone.insert(lone.end(), group.outs.begin(), group.outs.end());
            continue;
        }
        // Two connectors in and one out give two pairs, both leading on to the same lines.
        for (int in : group.ins)
            for (int out : group.outs)
                graph.pairs.push_back({in, out, text});
        for (int n : group.ins)
            graph.nodes[static_cast<std::size_t>(n)].paired = true;
        for (int n : group.outs)
            graph.nodes[static_cast<std::size_t>(n)].paired = true;
    }
    // `lone` mixes nodes from groupsOf with whole groups in text order; sorting puts the doubts in
    // node order.
    std::sort(lone.begin(), lone.end());
    for (int n : lone)
        graph.doubts.push_back(
            {FlowDoubtKind::ConnectorUnpaired, graph.nodes[static_cast<std::size_t>(n)].cell});
    graph.flow.reserve(graph.edges.size());
    PairWalk walk{graph, graph.flow, std::vector<char>(graph.pairs.size(), 0)};
    for (const FlowEdge& e : graph.edges) {
        // Lines out of a paired connector get no edge of their own; the walk reaches them through
        // the pair.
        if (graph.nodes[static_cast<std::size_t>(e.from)].paired) continue;
        if (!graph.nodes[static_cast<std::size_t>(e.to)].paired)
            graph.flow.push_back(e);
        else
            walk.follow(e, e, nullptr, -1);
    }
    // Checker::firstWay relies on the order by `from`.
    std::stable_sort(graph.flow.begin(), graph.flow.end(),
                     [](const FlowEdge& x, const FlowEdge& y) {
                         return x.from != y.from ? x.from < y.from : x.to < y.to;
                     });
}
