#include "testing/flow_property.h"

#include "chart/cell_composition.h"
#include "chart/flow_graph.h"
#include "chart/flow_keeping.h"
#include "chart/grid.h"
#include "chart/history.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "services/key_input.h"
#include "services/settings.h"
#include "shell/command_loop.h"

#include <cstring>
#include <vector>

int SeededChoices::below(int n) {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(n));
}

namespace {

// The rows the random charts are drawn in: few enough that lines meet and crowd.
constexpr int kRows = 10;
constexpr int kSymbols[] = {1, 1, 1, 2, 2, 3, 4, 5, 6, 12, 13, 14, 17, 18};

// Every slot with all 128 bytes of its record.
std::string chartBytes() {
    std::string out;
    forEachCell([&](FlowCell c) {
        const CellRecord* r = cellAt(chartGrid, c);
        out += r ? '1' : '0';
        if (r) out.append(reinterpret_cast<const char*>(r), sizeof *r);
    });
    return out;
}

// Every occupied cell as "B3:1", for a report.
std::string chartCells() {
    std::string out;
    forEachCell([&](FlowCell c) {
        if (const CellRecord* r = cellAt(chartGrid, c))
            out += " " + flowCellName(c) + ":" + std::to_string(r->symbol);
    });
    return out;
}

std::string linkText(const std::vector<FlowLink>& links) {
    std::string out;
    for (const FlowLink& l : links)
        out += " " + linkName(l) + (l.label.empty() ? "" : " '" + l.label + "'");
    return out;
}

// The first line into a symbol that does not end with an arrow pointing into it, or "".
std::string lineWithoutArrow(const FlowGraph& graph) {
    for (const FlowEdge& e : graph.edges) {
        if (e.cells.empty()) continue;
        const FlowCell last = e.cells.back();
        const FlowCell target = graph.nodes[static_cast<std::size_t>(e.to)].cell;
        if (cellAt(chartGrid, last)->symbol != arrowTowards(sideTowards(last, target)))
            return flowCellName(graph.nodes[static_cast<std::size_t>(e.from)].cell) + " to " +
                   flowCellName(target);
    }
    return {};
}

// Whether every one of `expected` is among `now`.
bool keepsAll(const std::vector<FlowLink>& expected, const std::vector<FlowLink>& now) {
    std::vector<bool> used(now.size(), false);
    for (const FlowLink& l : expected) {
        bool found = false;
        for (std::size_t k = 0; k < now.size() && !found; ++k)
            if (!used[k] && now[k] == l) used[k] = found = true;
        if (!found) return false;
    }
    return true;
}

struct Editor {
    ScriptBackend& keys;
    FlowChoices& choose;
    std::vector<std::string> done;   // the chart after each step done, the start first
    std::vector<std::string> undone; // the chart after each step undone, the last last
    std::string edit;                // the keys of the edit being made, for a report
    std::string before;              // the chart's cells before it, for a report
    std::string failure;

    void press(const std::vector<KeyCode>& k) {
        for (KeyCode c : k) {
            keys.queue(c);
            edit += " " + std::to_string(c);
        }
        lastKey = 0;
        try {
            commandLoop();
        } catch (const InputEnded&) {
        }
        keys.clear();
    }

    void cursorTo(FlowCell c) {
        chartCursor.column = static_cast<std::int16_t>(c.column);
        chartCursor.row = static_cast<std::int16_t>(c.row);
        scrollToCursor();
        edit += " @" + flowCellName(c);
    }

    FlowCell anyCell() { return {choose.below(kChartColumns), choose.below(kRows)}; }

    // The cells of the chart's symbols, or of its line pieces.
    std::vector<FlowCell> cellsHolding(bool pieces) const {
        std::vector<FlowCell> cells;
        forEachCell([&](FlowCell c) {
            const CellRecord* r = cellAt(chartGrid, c);
            if (r && (portsOf(r->symbol) != 0) == pieces) cells.push_back(c);
        });
        return cells;
    }

    bool pick(bool pieces, FlowCell& c) {
        const std::vector<FlowCell> cells = cellsHolding(pieces);
        if (cells.empty()) return false;
        c = cells[static_cast<std::size_t>(choose.below(static_cast<int>(cells.size())))];
        return true;
    }

    void fail(const std::string& what) {
        if (failure.empty())
            failure = what + "; keys" + edit + "; chart before" + before + "; after" + chartCells();
    }

    // A line between two symbols other than connectors (a line into a connector of a
    // pair makes it no pair's) by the line tool, joined by connectors or not where there
    // is no way through; a message that follows takes the blank.
    void layALine() {
        FlowCell from, to;
        if (!pick(false, from) || !pick(false, to)) return;
        if (cellAt(chartGrid, from)->symbol == kConnectorSymbol ||
            cellAt(chartGrid, to)->symbol == kConnectorSymbol)
            return;
        cursorTo(from);
        press({key::AltJ});
        cursorTo(to);
        press({key::Enter, choose.below(2) ? KeyCode('Y') : KeyCode('N'), ' ', key::Esc});
    }

    // A box placed on an empty cell while a line is pending from a symbol: placed and
    // joined in one step (a question of connectors answered either way). Not between
    // two cells above and below: a symbol stacked on another is joined to it, a change
    // of the flow that placing makes with or without a line.
    void placeAndJoin() {
        FlowCell from;
        const FlowCell to = anyCell();
        const auto taken = [](FlowCell c) { return onChart(c) && cellAt(chartGrid, c); };
        if (!pick(false, from) || taken(to) || taken(step(to, kNorth)) || taken(step(to, kSouth)) ||
            cellAt(chartGrid, from)->symbol == kConnectorSymbol)
            return;
        cursorTo(from);
        press({key::AltJ});
        cursorTo(to);
        press({KeyCode('1'), choose.below(2) ? KeyCode('Y') : KeyCode('N'), ' ', key::Esc});
    }

    void drawChart() {
        emptyChart();
        const int symbols = 3 + choose.below(5);
        for (int i = 0; i < symbols; ++i) {
            const FlowCell c = anyCell();
            if (cellAt(chartGrid, c)) continue;
            CellRecord* r = allocateCellRecord();
            composeCell(*r, kSymbols[choose.below(static_cast<int>(std::size(kSymbols)))],
                        "S" + std::to_string(i));
            putCell(chartGrid, c, r);
        }
        for (int i = 0; i < symbols + choose.below(symbols); ++i) {
            layALine();
            FlowCell piece;
            if (choose.below(3) == 0 && pick(true, piece)) {
                cursorTo(piece);
                press({key::AltT, 'w', KeyCode('0' + i % 10), key::Enter});
            }
        }
        ::drawChart();
        startHistory();
        done = {chartBytes()};
        undone.clear();
    }

    void undoOrRedo(bool undo) {
        const std::string before = chartBytes();
        press({undo ? key::AltU : key::AltE, ' '});
        std::vector<std::string>& from = undo ? done : undone;
        if ((undo && done.size() < 2) || (!undo && undone.empty())) {
            if (chartBytes() != before) fail("undo or redo with nothing to take changed the chart");
            return;
        }
        if (undo) {
            undone.push_back(done.back());
            done.pop_back();
            if (chartBytes() != done.back())
                fail("undo does not give the chart back byte for byte");
        } else {
            done.push_back(from.back());
            from.pop_back();
            if (chartBytes() != done.back()) fail("redo does not give the chart after the step");
        }
    }

    // The edit made; its shift where it moves cells, else `laid` for a line.
    bool makeEdit(CellShift& shift, bool& laid);
    void checkEdit(const CellShift& shift, bool laid, const FlowGraph& before,
                   const std::string& bytes);
};

bool Editor::makeEdit(CellShift& shift, bool& laid) {
    static constexpr Ports kWays[] = {kNorth, kSouth, kWest, kEast};
    static constexpr KeyCode kShiftKeys[] = {key::ShiftUp, key::ShiftDown, key::ShiftLeft,
                                             key::ShiftRight};
    const int kind = choose.below(11);
    FlowCell c;
    if (kind < 4) {
        if (!pick(false, c)) return false;
        cursorTo(c);
        press({kShiftKeys[kind], ' '});
        shift = {CellShift::Cell, c, step(c, kWays[kind])};
    } else if (kind == 4) {
        if (!pick(false, c)) return false;
        const FlowCell to = anyCell();
        cursorTo(c);
        press({key::AltM});
        cursorTo(to);
        press({key::Enter, ' ', key::Esc});
        shift = {CellShift::Cell, c, to};
    } else if (kind == 5 || kind == 6) {
        c = anyCell();
        const bool rows = choose.below(2) == 0;
        cursorTo(c);
        press({kind == 5 ? key::AltI : key::AltD, rows ? KeyCode('R') : KeyCode('C'), ' '});
        shift = {kind == 5 ? CellShift::OpenLine : CellShift::CloseLine,
                 {},
                 {},
                 rows,
                 rows ? c.row : c.column};
    } else if (kind == 7 || kind == 10) {
        kind == 7 ? layALine() : placeAndJoin();
        laid = true;
    } else {
        undoOrRedo(kind == 8);
        return false;
    }
    return true;
}

void Editor::checkEdit(const CellShift& shift, bool laid, const FlowGraph& before,
                       const std::string& bytes) {
    const int steps = static_cast<int>(done.size()) - 1;
    if (undoableSteps() == steps) {
        if (chartBytes() != bytes) fail("an edit that made no step changed the chart");
        return;
    }
    if (undoableSteps() != steps + 1) fail("an edit made more than one step");
    const FlowGraph graph = buildFlowGraph(chartGrid);
    const std::vector<FlowLink> now = flowLinks(graph);
    if (laid && !keepsAll(flowLinks(before), now))
        fail("a line laid lost a link:" + linkText(flowLinks(before)) + " now" + linkText(now));
    if (!laid) {
        const std::vector<FlowLink> expected = linksAfter(before, shift);
        if (!compareFlow(expected, now).kept)
            fail("a move changed the flow:" + linkText(expected) + " now" + linkText(now));
    }
    const std::string bare = lineWithoutArrow(graph);
    if (!bare.empty()) fail("the line " + bare + " ends without its arrow");
    const std::string after = chartBytes();
    press({key::AltU});
    if (chartBytes() != bytes) fail("undo does not give the chart back byte for byte");
    press({key::AltE});
    if (chartBytes() != after) fail("redo does not give the chart after the step");
    done.push_back(after);
    undone.clear();
}

} // namespace

std::string checkFlowEdits(ScriptBackend& keys, FlowChoices& choose, int edits) {
    settings.followLines = true;
    Editor editor{keys, choose, {}, {}, {}, {}, {}};
    editor.drawChart();
    for (int i = 0; i < edits && editor.failure.empty(); ++i) {
        editor.edit.clear();
        editor.before = chartCells();
        const FlowGraph before = buildFlowGraph(chartGrid);
        const std::string bytes = chartBytes();
        CellShift shift;
        bool laid = false;
        if (editor.makeEdit(shift, laid)) editor.checkEdit(shift, laid, before, bytes);
    }
    settings.followLines = false;
    return editor.failure;
}
