/*
 * Turns a described flowchart into cells on the chart by trial: a gap width is placed and laid in
 * full, its failures are counted, and the best gap is laid once more to stand as the result. An
 * attempt clears the chart and puts its nodes before any edge, since edges run between cells
 * already there. An edge with no direct way may end on, or start from, a line laid earlier, so the
 * order of the edges affects the outcome.
 */
#include "files/flowchart_layout.h"

#include "chart/cell_composition.h"
#include "chart/grid.h"
#include "chart/line_router.h"
#include "files/flowchart_placement.h"
#include "files/flowed_text.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

namespace {

std::string edgeName(const FlowDescription& d, const DescribedEdge& e) {
    return d.nodes[e.from].id + (e.arrow ? " --> " : " --- ") + d.nodes[e.to].id;
}

struct Laying {
    std::vector<std::string> problems;
    int failures = 0; // nodes left out and edges not laid
};

// A negative column marks a node that was given no cell.
bool placed(FlowCell c) {
    return c.column >= 0;
}

// The cells of the lines already laid into (or out of) the node at cell: places where
// another line may join them. The cell next to the node is left out, so that an arrow
// pointing at it stays.
std::vector<FlowCell> lineCells(FlowCell cell, bool into) {
    // Rebuilt from the chart on each call, so that it includes the lines laid by the edges before
    // this one.
    const FlowGraph graph = buildFlowGraph();
    std::vector<FlowCell> cells;
    const int node = graph.nodeAt[cell.column][cell.row];
    if (node < 0) return cells;
    for (const FlowEdge& e : graph.edges) {
        if ((into ? e.to : e.from) != node || e.cells.empty()) continue;
        std::vector<FlowCell> line = e.cells;
        // An incoming line's cells end at the node, so the last is dropped and the rest turned
        // round: a, b, c becomes b, a, and the joins nearest the node are tried first.
        if (into) {
            line.pop_back();
            std::reverse(line.begin(), line.end());
        }
        cells.insert(cells.end(), line.begin(), line.end());
    }
    return cells;
}

LineOutcome layEdge(FlowCell from, FlowCell to, const std::string& label) {
    LineOutcome outcome = layLine(from, to, label);
    // Only NoWay is worth another try; success and NoMemory both end the search here.
    if (outcome != LineOutcome::NoWay) return outcome;
    const std::vector<FlowCell> joins = lineCells(to, true);
    const std::vector<FlowCell> branches = lineCells(from, false);
    // The detours go from least to most shared: join a line into the target, then branch off a
    // line out of the source, then both at once. The last costs up to branches times joins
    // attempts.
    for (FlowCell join : joins)
        if ((outcome = layLine(from, join, label)) != LineOutcome::NoWay) return outcome;
    for (FlowCell branch : branches)
        if ((outcome = layLine(branch, to, label)) != LineOutcome::NoWay) return outcome;
    for (FlowCell branch : branches)
        for (FlowCell join : joins)
            if ((outcome = layLine(branch, join, label)) != LineOutcome::NoWay) return outcome;
    return LineOutcome::NoWay;
}

Laying layAttempt(const FlowDescription& d, const FlowchartPlacement& p) {
    Laying out;
    clearChart();
    for (std::size_t v = 0; v < d.nodes.size(); ++v) {
        const FlowCell cell = p.cells[v];
        // Only counted here, as the placement's own problems are added to the list later. Each
        // edge of the node fails too, so losing a node with three edges weighs four failures.
        if (!placed(cell)) {
            ++out.failures;
            continue;
        }
        CellRecord* record = allocateCellRecord();
        if (!record) {
            out.problems.push_back("node " + d.nodes[v].id + " left out: no memory for it");
            ++out.failures;
            continue;
        }
        bool cut = false;
        composeCell(*record, d.nodes[v].symbol,
                    flowedText(d.nodes[v].text, d.nodes[v].symbol, cut));
        putCell(cell.column, cell.row, record);
        if (cut) out.problems.push_back("text of " + d.nodes[v].id + " cut to fit its symbol");
    }
    // Short edges first, so that they run straight; loops last, around the side.
    std::vector<int> edges(d.edges.size());
    std::iota(edges.begin(), edges.end(), 0);
    // Compared field by field, false before true: a reversed edge spanning one layer is laid after
    // an unreversed one spanning four. Equal spans go by the lower layer number, then by the
    // source's column.
    auto rank = [&](int e) {
        const DescribedEdge& edge = d.edges[e];
        const int span = std::abs(p.layers[edge.from] - p.layers[edge.to]);
        return std::tuple(edge.from == edge.to, p.reversed[e], span,
                          std::min(p.layers[edge.from], p.layers[edge.to]),
                          p.cells[edge.from].column);
    };
    std::stable_sort(edges.begin(), edges.end(), [&](int a, int b) { return rank(a) < rank(b); });
    for (int e : edges) {
        const DescribedEdge& edge = d.edges[e];
        const FlowCell from = p.cells[edge.from], to = p.cells[edge.to];
        std::string why;
        if (!placed(from) || !placed(to)) {
            why = "a node of it was left out";
        } else if (edge.from == edge.to) {
            why = "a line from a symbol back to itself is not drawn";
        } else {
            switch (layEdge(from, to, edge.label)) {
            case LineOutcome::NoWay:
                why = "no way through the chart";
                break;
            case LineOutcome::NoMemory:
                why = "no memory for its cells";
                break;
            default:
                break;
            }
        }
        if (why.empty()) continue;
        out.problems.push_back("edge " + edgeName(d, edge) + " not laid: " + why);
        ++out.failures;
    }
    return out;
}

} // namespace

std::vector<std::string> layOutFlowchart(const FlowDescription& d) {
    // Wider gaps give the lines more room; narrower ones fit more rows. The attempt
    // with the fewest failures wins, the first of them on a tie.
    constexpr int kGaps[] = {2, 3, 1};
    int bestGap = kGaps[0];
    int fewest = -1;
    for (int gap : kGaps) {
        const FlowchartPlacement p = placeFlowchart(d, gap);
        const Laying laying = layAttempt(d, p);
        // Failures of 2, 1 and 1 for the gaps 2, 3 and 1 choose gap 3.
        if (fewest < 0 || laying.failures < fewest) {
            fewest = laying.failures;
            bestGap = gap;
        }
        if (fewest == 0) break;
    }
    // The chart now holds the last gap tried, which need not be the best one, so the best is laid
    // again and only its problems are returned.
    const FlowchartPlacement p = placeFlowchart(d, bestGap);
    Laying laying = layAttempt(d, p);
    std::vector<std::string> problems = p.problems;
    problems.insert(problems.end(), laying.problems.begin(), laying.problems.end());
    return problems;
}
