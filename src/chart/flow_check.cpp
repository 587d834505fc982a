/*
 * Lists what is amiss in a chart's flow, each finding with its cell. readFlow builds tables by
 * node number from graph.flow and graph.doubts, and has to run before inFlow, isStart or reach is
 * used. checkLines then reports on loose line ends and doubts, and checkNodes on starts, unreached
 * symbols, ways out and decisions. Both append to `problems`, which flowProblems finally sorts and
 * rids of repeats.
 */
#include "chart/flow_check.h"

#include "chart/connector_pairs.h"

#include <algorithm>

namespace {

// What a doubt of the reading says, by its kind in the order of FlowDoubtKind.
constexpr const char* kDoubtTexts[] = {
    "arrows that point both ways on one line",
    "a line whose ends give it no direction",
    "a junction or tee whose lines all flow in, or all out",
    "a line that splits on no decision's way",
    "a junction or tee whose lines give no direction but reading order",
    "", // a connector without a partner names its letter
};
// The texts are indexed by the kind's value, and the length is counted from ConnectorUnpaired, so
// that kind must stay the last.
static_assert(std::size(kDoubtTexts) ==
                  static_cast<std::size_t>(FlowDoubtKind::ConnectorUnpaired) + 1,
              "a text for every kind of doubt");

struct Checker {
    const ChartGrid& chart;
    const FlowGraph& graph;
    std::vector<FlowProblem> problems;
    // By node: where its ways out begin in graph.flow, which is in the order of `from`
    // (one more entry: the end of the last node's).
    std::vector<int> firstWay;
    std::vector<int> waysIn; // by node
    std::vector<char> lone;  // by node: a connector without a partner

    const FlowNode& node(int n) const { return graph.nodes[static_cast<std::size_t>(n)]; }
    int nodeCount() const { return static_cast<int>(graph.nodes.size()); }
    void add(FlowCell c, std::string what) { problems.push_back({c, std::move(what)}); }

    // A node that stands in the flow: one with ports that no connector pair hides.
    bool inFlow(int n) const {
        // Connectors without a partner are left out because checkLines reports them; otherwise
        // they would also be named as unreached or without a way out.
        return node(n).ports != 0 && !node(n).paired && !lone[static_cast<std::size_t>(n)];
    }
    bool isStart(int n) const { return node(n).symbol == kTerminatorSymbol && waysIn[n] == 0; }

    void readFlow() {
        firstWay.assign(graph.nodes.size() + 1, 0);
        waysIn.assign(graph.nodes.size(), 0);
        lone.assign(graph.nodes.size(), 0);
        for (const FlowEdge& e : graph.flow) {
            // Counted one place up, so that the running sum below turns counts into beginnings:
            // ways out of 2, 0 and 1 are stored as 0 2 0 1 and become 0 2 2 3, which puts the
            // third node's way at index 2.
            ++firstWay[static_cast<std::size_t>(e.from) + 1];
            // A symbol's line to itself is no way in, so a terminator with only such a line still
            // counts as a start.
            if (e.from != e.to) ++waysIn[static_cast<std::size_t>(e.to)];
        }
        for (std::size_t n = 1; n < firstWay.size(); ++n)
            firstWay[n] += firstWay[n - 1];
        for (const FlowDoubt& d : graph.doubts)
            if (d.kind == FlowDoubtKind::ConnectorUnpaired)
                lone[static_cast<std::size_t>(graph.nodeAt[d.cell])] = 1;
    }

    void checkLines() {
        for (const FlowDangling& d : graph.dangling) {
            const CellRecord* piece = cellAt(chart, d.cell);
            // Only an arrow that faces the open side points at nothing; other pieces there are
            // reported as lines.
            const bool arrow = piece && arrowTowards(d.side) == piece->symbol;
            add(d.cell, arrow ? "an arrow that points at nothing" : "a line that leads nowhere");
        }
        for (const FlowDoubt& d : graph.doubts) {
            if (d.kind != FlowDoubtKind::ConnectorUnpaired) {
                add(d.cell, kDoubtTexts[static_cast<int>(d.kind)]);
                continue;
            }
            const std::string letter = connectorText(*cellAt(chart, d.cell));
            add(d.cell, letter.empty() ? "a connector without a letter"
                                       : "connector " + letter + " has no partner");
        }
    }

    // Marks in `seen` every node the flow reaches from n.
    void reach(int n, std::vector<char>& seen) const {
        std::vector<int> waiting{n};
        // Nodes are marked when they are put on the list, not when taken off, so none is listed
        // twice and loops in the flow come to an end.
        seen[static_cast<std::size_t>(n)] = 1;
        while (!waiting.empty()) {
            const int at = waiting.back();
            waiting.pop_back();
            for (int i = firstWay[static_cast<std::size_t>(at)];
                 i < firstWay[static_cast<std::size_t>(at) + 1]; ++i)
                if (const int next = graph.flow[static_cast<std::size_t>(i)].to;
                    !seen[static_cast<std::size_t>(next)]) {
                    seen[static_cast<std::size_t>(next)] = 1;
                    waiting.push_back(next);
                }
        }
    }

    // Each start's flow, in reading order; a start whose flow meets an earlier one's.
    void checkStarts(std::vector<char>& reached) {
        bool anyStart = false;
        for (int n = 0; n < nodeCount(); ++n) {
            if (!inFlow(n) || !isStart(n)) continue;
            std::vector<char> own(graph.nodes.size(), 0);
            reach(n, own);
            // `own` is compared before it is merged into `reached`, so a start is held only
            // against earlier ones. The first shared node in node order is named, and the start
            // gets one finding however many nodes it shares.
            for (int m = 0; m < nodeCount(); ++m)
                if (own[static_cast<std::size_t>(m)] && reached[static_cast<std::size_t>(m)]) {
                    add(node(n).cell, "a second start into the flow that " +
                                          flowCellName(node(m).cell) + " is on");
                    break;
                }
            for (std::size_t m = 0; m < own.size(); ++m)
                reached[m] = reached[m] || own[m];
            anyStart = true;
        }
        // Where no terminator starts a flow, the symbols that nothing enters serve instead,
        // without the check for a second start. A closed loop offers none, so its symbols are
        // reported as unreached.
        if (anyStart) return;
        for (int n = 0; n < nodeCount(); ++n)
            if (inFlow(n) && waysIn[static_cast<std::size_t>(n)] == 0) reach(n, reached);
    }

    void checkNodes() {
        std::vector<char> reached(graph.nodes.size(), 0);
        checkStarts(reached);
        for (int n = 0; n < nodeCount(); ++n) {
            if (!inFlow(n)) continue;
            const FlowCell c = node(n).cell;
            if (!reached[static_cast<std::size_t>(n)]) add(c, "no flow reaches this symbol");
            const int out =
                firstWay[static_cast<std::size_t>(n) + 1] - firstWay[static_cast<std::size_t>(n)];
            // A terminator may lack a way out only if something enters it; one standing alone is
            // reported.
            const bool end = node(n).symbol == kTerminatorSymbol && waysIn[n] > 0;
            if (out == 0 && !end) add(c, "a symbol with no way out");
            if (node(n).symbol == kDecisionSymbol) checkDecision(n, out);
        }
    }

    void checkDecision(int n, int out) {
        const FlowCell c = node(n).cell;
        if (out == 1) add(c, "a decision with one way out");
        // Labels matter only where there is a choice, and a decision with no way out has been
        // reported by checkNodes.
        if (out < 2) return;
        for (const FlowEdge& e : graph.flow)
            if (e.from == n && e.label.empty())
                add(c, "a way out to " + flowCellName(node(e.to).cell) + " without a label");
    }
};

bool readingOrder(const FlowProblem& a, const FlowProblem& b) {
    return a.cell.row != b.cell.row ? a.cell.row < b.cell.row : a.cell.column < b.cell.column;
}

} // namespace

std::vector<FlowProblem> flowProblems(const ChartGrid& chart, const FlowGraph& graph) {
    Checker check{chart, graph, {}, {}, {}, {}};
    check.readFlow();
    check.checkLines();
    check.checkNodes();
    // Stable, so findings at one cell keep the order of the checks, lines before nodes.
    std::stable_sort(check.problems.begin(), check.problems.end(), readingOrder);
    std::vector<FlowProblem> found;
    for (FlowProblem& p : check.problems) {
        // Two unlabelled ways from a decision to the same symbol give the same words at the same
        // cell, and are told once.
        const auto same = [&](const FlowProblem& q) {
            return q.cell == p.cell && q.what == p.what;
        };
        if (std::none_of(found.begin(), found.end(), same)) found.push_back(std::move(p));
    }
    return found;
}
