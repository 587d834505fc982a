/*
 * Carries the flow of a chart through an edit that moves a symbol or opens or closes a row or
 * column. The links read before the edit are mapped by CellShift::place to where their symbols end
 * up, matched against the links the chart reads now, and laid again where they are missing. The
 * graph in FlowBefore has to be read before the edit, and takeOffLinesOfClosedLine needs the chart
 * still unshifted, while layLostLinks expects the chart already edited. Each relaying first clears
 * the old pieces, then asks the router for a way, and falls back on a connector pair when there is
 * none.
 */
#include "chart/flow_keeping.h"

#include "chart/cell_composition.h"
#include "chart/connector_placement.h"
#include "chart/line_router.h"

#include <algorithm>

// Rewrites c in place and returns false when its cell does not survive the edit, so callers pass a
// copy and use it only on true. Closing row 4 loses row 4, turns row 5 into 4 and leaves row 3
// alone; opening at row 4 turns row 4 into 5, and a cell in the last row is pushed off the chart.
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
        // Pushed in step with `links`, so the same index in both gives a link after and before the
        // edit, dropped links being absent from both.
        if (was) was->push_back(old);
    }
    return links;
}

namespace {

// For each link of `want`, the index of a link of `have` matched to it, or -1.
std::vector<int> matchLinks(const std::vector<FlowLink>& want, const std::vector<FlowLink>& have,
                            std::vector<bool>& used) {
    // Each link of `have` is used up by one match, so duplicates are counted: wanting the same
    // link twice where it is read once gives {0, -1}.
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
        // Lines are told apart by their end cells alone, so parallel lines between the same two
        // symbols all count as the link's own, whatever their labels.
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
        // An edge that stands for a connector pair is passed over, which leaves only the lines
        // drawn from symbol to symbol.
        if (e.pair >= 0) continue;
        FlowLink was{before.nodes[static_cast<std::size_t>(e.from)].cell,
                     before.nodes[static_cast<std::size_t>(e.to)].cell, e.label};
        if (!shift.place(was.from) || !shift.place(was.to) || !(was == link)) continue;
        for (FlowCell c : e.cells)
            if (shift.place(c)) cells.push_back(c);
    }
    return cells;
}

// The pieces of the lines the chart reads between the link's two symbols that no other
// line passes.
std::vector<FlowCell> cellsOfLine(const ChartGrid& chart, const FlowLink& link) {
    // Read afresh on each call, because laying the previous link has already changed the chart.
    const FlowGraph now = buildFlowGraph(chart);
    const CellMap<bool> others = cellsOfOtherLines(now, link);
    std::vector<FlowCell> cells;
    for (const FlowEdge& e : now.edges)
        if (now.nodes[static_cast<std::size_t>(e.from)].cell == link.from &&
            now.nodes[static_cast<std::size_t>(e.to)].cell == link.to)
            for (FlowCell c : e.cells)
                if (!others[c]) cells.push_back(c);
    return cells;
}

// The cells, where the shift put them, of the lines `before` read between symbols that
// stay, but those of the link's own lines.
CellMap<bool> cellsOfKeptLines(const FlowGraph& before, const CellShift& shift,
                               const FlowLink& link) {
    CellMap<bool> kept;
    for (const FlowEdge& e : before.edges) {
        FlowCell from = before.nodes[static_cast<std::size_t>(e.from)].cell;
        FlowCell to = before.nodes[static_cast<std::size_t>(e.to)].cell;
        if (!shift.place(from) || !shift.place(to) || (from == link.from && to == link.to))
            continue;
        for (FlowCell c : e.cells)
            if (shift.place(c)) kept[c] = true;
    }
    return kept;
}

void layAgain(ChartGrid& chart, const FlowGraph& before, const CellShift& shift,
              const FlowLink& link) {
    const CellMap<bool> kept = cellsOfKeptLines(before, shift, link);
    std::vector<FlowCell> debris;
    for (FlowCell c : cellsBefore(before, shift, link)) {
        const CellRecord* r = cellAt(chart, c);
        // An old cell may by now be empty, hold a symbol or carry a line that stays; only a line
        // piece that no kept line passes is cleared.
        if (r && portsOf(r->symbol) && !kept[c]) debris.push_back(c);
    }
    takeOffPieces(chart, debris);
    if (layLine(chart, link.from, link.to, link.label) == LineOutcome::NoWay)
        placeConnectorPair(chart, link.from, link.to, link.label);
}

} // namespace

// Order does not matter, only which links there are and how often. A missing link is reported
// before an extra one, and it alone comes with its index in `expected`.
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
    // Runs only once all the cells are empty, so joins that are themselves taken off are not
    // trimmed first.
    for (FlowCell c : cells)
        for (Ports side : kSides) {
            const FlowCell n = step(c, side);
            CellRecord* r = onChart(n) ? cellAt(chart, n) : nullptr;
            const Ports ports = r ? portsOf(r->symbol) : 0;
            // Only a join facing the emptied cell loses that arm: a tee open north, east and south
            // whose east neighbour went becomes a straight north-south piece and keeps its typed
            // text. Two-sided pieces stay as they are, and a cell listed twice trims nothing more,
            // the arm being gone already.
            if (portCount(ports) < 3 || !(ports & oppositeSide(side))) continue;
            composeCellOver(*r, pieceFor(static_cast<Ports>(ports & ~oppositeSide(side))),
                            typedCellText(*r));
        }
}

namespace {

// Whether the line of edge e ends with the arrow pointing into its target.
bool endsWithArrow(const ChartGrid& chart, const FlowGraph& graph, const FlowEdge& e) {
    // Symbols stacked port to port have no piece that could hold an arrow, so they count as having
    // one.
    if (e.cells.empty()) return true;
    const FlowCell last = e.cells.back();
    const CellRecord* r = cellAt(chart, last);
    return r &&
           r->symbol ==
               arrowTowards(sideTowards(last, graph.nodes[static_cast<std::size_t>(e.to)].cell));
}

} // namespace

std::vector<FlowLink> linesThatLostTheirArrow(const ChartGrid& chart, const FlowBefore& before,
                                              const CellShift& shift) {
    std::vector<FlowLink> sound;
    // Only lines that ended in an arrow before the edit are considered; one drawn without an arrow
    // is not reported.
    for (FlowLink link : before.sound)
        if (shift.place(link.from) && shift.place(link.to)) sound.push_back(link);
    const FlowGraph now = buildFlowGraph(chart);
    std::vector<FlowLink> lost;
    for (const FlowEdge& e : now.edges) {
        if (endsWithArrow(chart, now, e)) continue;
        // The label is left empty as in `sound`, so that the search compares ends only; the link
        // reported carries the label read now.
        const FlowLink link{now.nodes[static_cast<std::size_t>(e.from)].cell,
                            now.nodes[static_cast<std::size_t>(e.to)].cell,
                            {}};
        if (std::find(sound.begin(), sound.end(), link) != sound.end())
            lost.push_back({link.from, link.to, e.label});
    }
    return lost;
}

FlowBefore flowBefore(const ChartGrid& chart) {
    FlowBefore before{buildFlowGraph(chart), {}};
    for (const FlowEdge& e : before.graph.edges)
        if (endsWithArrow(chart, before.graph, e))
            before.sound.push_back({before.graph.nodes[static_cast<std::size_t>(e.from)].cell,
                                    before.graph.nodes[static_cast<std::size_t>(e.to)].cell,
                                    {}});
    return before;
}

namespace {

// Whether the closed line cuts edge e: a piece of it there that does not run straight
// across the line (a corner, a join, a piece along it), which the line's closing breaks.
bool cutBy(const ChartGrid& chart, const FlowEdge& e, const CellShift& shift) {
    // For a closed row a vertical piece merely shortens its line, while a horizontal piece or a
    // corner in that row breaks it. The lookup uses the cells as `before` read them, so the chart
    // must not have shifted yet.
    const Ports across = shift.rows ? (kNorth | kSouth) : (kWest | kEast);
    for (FlowCell c : e.cells)
        if ((shift.rows ? c.row : c.column) == shift.line &&
            portsOf(cellAt(chart, c)->symbol) != across)
            return true;
    return false;
}

} // namespace

void takeOffLinesOfClosedLine(ChartGrid& chart, const FlowGraph& before, const CellShift& shift) {
    CellMap<bool> kept, gone;
    for (const FlowEdge& e : before.edges) {
        FlowCell from = before.nodes[static_cast<std::size_t>(e.from)].cell;
        FlowCell to = before.nodes[static_cast<std::size_t>(e.to)].cell;
        const bool stays = shift.place(from) && shift.place(to) && !cutBy(chart, e, shift);
        // Both maps use positions from before the closing. A cell shared by a staying and a going
        // line lands in both, and the test below then keeps it.
        for (FlowCell c : e.cells)
            (stays ? kept : gone)[c] = true;
    }
    std::vector<FlowCell> cells;
    forEachCell([&](FlowCell c) {
        if (gone[c] && !kept[c]) cells.push_back(c);
    });
    takeOffPieces(chart, cells);
}

void layLostLinks(ChartGrid& chart, const FlowBefore& before, const CellShift& shift,
                  const std::vector<FlowLink>& expected) {
    std::vector<bool> used;
    // Matched before anything is laid, so the last loop works from the links that were missing at
    // the start. Connector pairs count as links here, since the flow is compared and not the drawn
    // lines.
    const std::vector<int> match = matchLinks(expected, flowLinks(buildFlowGraph(chart)), used);
    for (const FlowLink& link : linesThatLostTheirArrow(chart, before, shift)) {
        // The line still joins its symbols but its arrow is gone, so its unshared pieces are
        // cleared before it is routed anew.
        takeOffPieces(chart, cellsOfLine(chart, link));
        if (layLine(chart, link.from, link.to, link.label) == LineOutcome::NoWay)
            placeConnectorPair(chart, link.from, link.to, link.label);
    }
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (match[i] < 0) layAgain(chart, before.graph, shift, expected[i]);
}
