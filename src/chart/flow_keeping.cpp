#include "chart/flow_keeping.h"

#include "chart/cell_composition.h"
#include "chart/connector_placement.h"
#include "chart/line_router.h"

#include <algorithm>

bool CellShift::place(FlowCell& c) const {
    if (kind == Cell) {
        if (c == from) c = to;
        return true;
    }
    int& at = rows ? c.row : c.column;
    const int lines = rows ? kChartRows : kChartColumns;
    if (kind == CloseLine) {
        if (at == line) return false;
        if (at > line) --at;
        return true;
    }
    if (at >= line) ++at;
    return at < lines;
}

std::vector<FlowLink> linksAfter(const FlowGraph& before, const CellShift& shift,
                                 std::vector<FlowLink>* was) {
    std::vector<FlowLink> links;
    for (const FlowLink& old : flowLinks(before)) {
        FlowLink link = old;
        if (!shift.place(link.from) || !shift.place(link.to)) continue;
        links.push_back(std::move(link));
        if (was) was->push_back(old);
    }
    return links;
}

namespace {

// For each link of `want`, the index of a link of `have` matched to it, or -1.
std::vector<int> matchLinks(const std::vector<FlowLink>& want, const std::vector<FlowLink>& have,
                            std::vector<bool>& used) {
    used.assign(have.size(), false);
    std::vector<int> match(want.size(), -1);
    for (std::size_t i = 0; i < want.size(); ++i)
        for (std::size_t k = 0; k < have.size(); ++k)
            if (!used[k] && have[k] == want[i]) {
                used[k] = true;
                match[i] = static_cast<int>(k);
                break;
            }
    return match;
}

// The cells of every line of the graph but those between a link's two symbols.
CellMap<bool> cellsOfOtherLines(const FlowGraph& graph, const FlowLink& link) {
    CellMap<bool> used;
    for (const FlowEdge& e : graph.edges) {
        const FlowCell from = graph.nodes[static_cast<std::size_t>(e.from)].cell;
        const FlowCell to = graph.nodes[static_cast<std::size_t>(e.to)].cell;
        if (from == link.from && to == link.to) continue;
        for (FlowCell c : e.cells)
            used[c] = true;
    }
    return used;
}

// The cells `before` read for the link, where the shift put them.
std::vector<FlowCell> cellsBefore(const FlowGraph& before, const CellShift& shift,
                                  const FlowLink& link) {
    std::vector<FlowCell> cells;
    for (const FlowEdge& e : before.flow) {
        if (e.pair >= 0) continue;
        FlowLink was{before.nodes[static_cast<std::size_t>(e.from)].cell,
                     before.nodes[static_cast<std::size_t>(e.to)].cell, e.label};
        if (!shift.place(was.from) || !shift.place(was.to) || !(was == link)) continue;
        for (FlowCell c : e.cells)
            if (shift.place(c)) cells.push_back(c);
    }
    return cells;
}

void layAgain(ChartGrid& chart, const FlowGraph& before, const CellShift& shift,
              const FlowLink& link) {
    const FlowGraph now = buildFlowGraph(chart);
    const CellMap<bool> others = cellsOfOtherLines(now, link);
    std::vector<FlowCell> debris;
    for (FlowCell c : cellsBefore(before, shift, link)) {
        const CellRecord* r = cellAt(chart, c);
        if (r && portsOf(r->symbol) && !others[c]) debris.push_back(c);
    }
    takeOffPieces(chart, debris);
    if (layLine(chart, link.from, link.to, link.label) == LineOutcome::NoWay)
        placeConnectorPair(chart, link.from, link.to, link.label);
}

} // namespace

FlowKept compareFlow(const std::vector<FlowLink>& expected, const std::vector<FlowLink>& now) {
    std::vector<bool> used;
    const std::vector<int> match = matchLinks(expected, now, used);
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (match[i] < 0) return {false, true, expected[i], static_cast<int>(i)};
    for (std::size_t k = 0; k < now.size(); ++k)
        if (!used[k]) return {false, false, now[k]};
    return {};
}

std::string linkName(const FlowLink& link) {
    return flowCellName(link.from) + " to " + flowCellName(link.to);
}

void takeOffPieces(ChartGrid& chart, const std::vector<FlowCell>& cells) {
    for (FlowCell c : cells)
        emptyCell(chart, c);
    for (FlowCell c : cells)
        for (Ports side : kSides) {
            const FlowCell n = step(c, side);
            CellRecord* r = onChart(n) ? cellAt(chart, n) : nullptr;
            const Ports ports = r ? portsOf(r->symbol) : 0;
            if (portCount(ports) < 3 || !(ports & oppositeSide(side))) continue;
            composeCellOver(*r, pieceFor(static_cast<Ports>(ports & ~oppositeSide(side))),
                            typedCellText(*r));
        }
}

void layLostLinks(ChartGrid& chart, const FlowGraph& before, const CellShift& shift,
                  const std::vector<FlowLink>& expected) {
    std::vector<bool> used;
    const std::vector<int> match = matchLinks(expected, flowLinks(buildFlowGraph(chart)), used);
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (match[i] < 0) layAgain(chart, before, shift, expected[i]);
}
