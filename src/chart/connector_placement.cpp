// Each connector's cell is chosen among the empty cells a few steps from its end, nearest
// first: one whose other sides meet nothing (so the connector joins no line or symbol it
// stands beside), joined to its end by the shortest line the router lays, or by none
// where it stands stacked in the flow's way (right below the start, right above the
// target). The start's connector and line are laid first, then the target's.
#include "chart/connector_placement.h"

#include "chart/cell_composition.h"
#include "chart/connector_pairs.h"
#include "chart/flow_graph.h"
#include "chart/line_router.h"
#include "chart/symbols.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

// How far from its end, in steps along rows and columns, a connector is looked for.
constexpr int kReach = 4;

// A cell for a connector and the line that joins it to its end.
struct Spot {
    FlowCell cell{};
    LinePlan line;
    bool stacked = false; // joined to its end by standing next to it, without a line
    bool found = false;
};

// Whether a connector at p meets no cell but `end`, and that one only as a line meets
// it, or stacked in the flow's way: right below a start, right above a target.
bool standsFree(const ChartGrid& chart, FlowCell p, FlowCell end, bool start) {
    const Ports ports = nodePorts(kConnectorSymbol);
    for (Ports side : kSides) {
        const FlowCell n = step(p, side);
        const CellRecord* r = onChart(n) ? cellAt(chart, n) : nullptr;
        if (!r || !(ports & side) || !(cellPorts(r->symbol) & oppositeSide(side))) continue;
        const bool piece = portsOf(r->symbol) != 0;
        // Two symbols side by side never meet.
        if (!piece && (side == kWest || side == kEast)) continue;
        if (!(n == end)) return false;
        if (!piece && side != (start ? kNorth : kSouth)) return false;
    }
    return true;
}

// The empty cells within reach of `end`, nearest first, then in reading order.
std::vector<FlowCell> cellsNear(const ChartGrid& chart, FlowCell end) {
    std::vector<FlowCell> cells;
    forEachCell([&](FlowCell c) {
        const int d = std::abs(c.column - end.column) + std::abs(c.row - end.row);
        if (d >= 1 && d <= kReach && !cellAt(chart, c)) cells.push_back(c);
    });
    std::stable_sort(cells.begin(), cells.end(), [&](FlowCell a, FlowCell b) {
        return std::abs(a.column - end.column) + std::abs(a.row - end.row) <
               std::abs(b.column - end.column) + std::abs(b.row - end.row);
    });
    return cells;
}

// Puts a connector holding `text`, centred in its field, at c; false when no record is
// left.
bool putConnector(ChartGrid& chart, FlowCell c, const std::string& text) {
    CellRecord* r = allocateCellRecord(chart);
    if (!r) return false;
    const SymbolRecord* s = symbolRecord(kConnectorSymbol);
    const int room = s ? fieldLineWidth(s->textLength) - static_cast<int>(text.size()) : 0;
    composeCell(*r, kConnectorSymbol,
                std::string(static_cast<std::size_t>(std::max(room, 0) / 2), ' ') + text);
    putCell(chart, c, r);
    return true;
}

// The connector's cell nearest `end` by the shortest line: from the start into the
// connector, or out of it into the target. `stackedToo` allows one joined without a line.
Spot bestSpot(ChartGrid& chart, FlowCell end, bool start, const std::string& text,
              std::string_view label, bool stackedToo, bool& noMemory) {
    Spot best;
    for (FlowCell c : cellsNear(chart, end)) {
        if (!standsFree(chart, c, end, start)) continue;
        if (!putConnector(chart, c, text)) {
            noMemory = true;
            return best;
        }
        Spot spot;
        spot.cell = c;
        const LineOutcome outcome = start ? planLine(chart, end, c, label, spot.line)
                                          : planLine(chart, c, end, label, spot.line);
        emptyCell(chart, c);
        spot.stacked = outcome == LineOutcome::NothingToLay;
        if (outcome != LineOutcome::Laid && !(spot.stacked && stackedToo)) continue;
        if (spot.stacked) spot.line.cells.clear();
        if (!best.found || spot.line.cells.size() < best.line.cells.size()) {
            best = std::move(spot);
            best.found = true;
        }
        if (best.stacked) break;
    }
    return best;
}

// Lays the connector and its line; false when records run short (nothing is laid).
bool laySpot(ChartGrid& chart, const Spot& spot, const std::string& text) {
    if (!putConnector(chart, spot.cell, text)) return false;
    if (commitLine(chart, spot.line) == LineOutcome::Laid) return true;
    emptyCell(chart, spot.cell);
    return false;
}

void takeBack(ChartGrid& chart, const Spot& spot) {
    takeBackLine(chart, spot.line);
    emptyCell(chart, spot.cell);
}

// Whether the chart reads the connectors at a and b as a pair.
bool pairRead(const ChartGrid& chart, FlowCell a, FlowCell b) {
    const FlowGraph graph = buildFlowGraph(chart);
    return std::any_of(graph.pairs.begin(), graph.pairs.end(), [&](const ConnectorPair& p) {
        return p.in == graph.nodeAt[a] && p.out == graph.nodeAt[b];
    });
}

} // namespace

std::string nextConnectorText(const ChartGrid& chart) {
    std::set<std::string> taken;
    forEachCell([&](FlowCell c) {
        const CellRecord* r = cellAt(chart, c);
        if (r && r->symbol == kConnectorSymbol) taken.insert(connectorText(*r));
    });
    for (int length = 1; length <= 2; ++length)
        for (int n = 0; n < (length == 1 ? 26 : 26 * 26); ++n) {
            std::string text = length == 1 ? std::string(1, static_cast<char>('A' + n))
                                           : std::string{static_cast<char>('A' + n / 26),
                                                         static_cast<char>('A' + n % 26)};
            if (!taken.count(text)) return text;
        }
    return "?";
}

ConnectorPlacement placeConnectorPair(ChartGrid& chart, FlowCell from, FlowCell to,
                                      std::string_view label) {
    ConnectorPlacement placed;
    placed.text = nextConnectorText(chart);
    bool noMemory = false;
    // A label needs a line of its own: the first connector's where one can be laid,
    // else the second's, the first then stacked right below the start.
    Spot first = bestSpot(chart, from, true, placed.text, label, label.empty(), noMemory);
    if (!first.found && !label.empty() && !noMemory)
        first = bestSpot(chart, from, true, placed.text, label, true, noMemory);
    if (!first.found || noMemory) {
        placed.outcome = noMemory ? ConnectorOutcome::NoMemory : ConnectorOutcome::NoRoomAtStart;
        return placed;
    }
    if (!laySpot(chart, first, placed.text)) {
        placed.outcome = ConnectorOutcome::NoMemory;
        return placed;
    }
    const std::string_view secondLabel = first.stacked ? label : std::string_view{};
    const Spot second =
        bestSpot(chart, to, false, placed.text, secondLabel, secondLabel.empty(), noMemory);
    const bool laid = second.found && !noMemory && laySpot(chart, second, placed.text);
    if (!laid || !pairRead(chart, first.cell, second.cell)) {
        if (laid) takeBack(chart, second);
        takeBack(chart, first);
        placed.outcome = noMemory || (second.found && !laid) ? ConnectorOutcome::NoMemory
                                                             : ConnectorOutcome::NoRoomAtTarget;
        return placed;
    }
    placed.outcome = ConnectorOutcome::Placed;
    placed.first = first.cell;
    placed.second = second.cell;
    return placed;
}
