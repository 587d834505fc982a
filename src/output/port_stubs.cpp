/*
 * Works out which sides of each chart cell carry a flow line, and which window cells form the
 * short line from a port to a symbol's outline. openSides fills the whole map first and then
 * corrects it, so its passes depend on their order. stubCells handles one port of one glyph
 * window.
 */
#include "output/port_stubs.h"

#include "chart/grid.h"

#include <cstring>
#include <vector>

void openSides(const FlowGraph& graph, CellMap<Ports>& open) {
    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r) {
            const CellRecord* cell = cellAt(c, r);
            if (!cell)
                open[{c, r}] = 0;
            else if (graph.nodeAt[{c, r}] >= 0)
                open[{c, r}] = graph.usedSides(graph.nodeAt[{c, r}]);
            else
                open[{c, r}] = portsOf(cell->symbol);
        }
    // Comes after the first pass, which assigns every cell and would put a cleared side back.
    for (const FlowDangling& dangling : graph.dangling)
        open[dangling.cell] &= static_cast<Ports>(~dangling.side);
    // A line drawn up to a symbol is joined to it even while it leads nowhere yet.
    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r) {
            if (graph.nodeAt[{c, r}] < 0) continue;
            for (const FlowPort& port : kFlowPorts) {
                const FlowCell next = step({c, r}, port.side);
                if (!onChart(next) || graph.nodeAt[next] >= 0 || !cellAt(next.column, next.row))
                    continue;
                // Only node cells change here and only cells without a node are read, so the
                // visiting order cannot matter.
                if (open[next] & oppositeSide(port.side)) open[{c, r}] |= port.side;
            }
        }
}

void stubCells(const unsigned char (&glyph)[kCellWindowSize], const bool (&art)[kCellWindowSize],
               const FlowPort& port, bool (&stub)[kCellWindowSize]) {
    auto inside = [](int x, int y) {
        return x >= 0 && y >= 0 && x < kCellWidth && y < kCellHeight;
    };
    auto inRun = [&](int x, int y) {
        const int i = y * kCellWidth + x;
        return art[i] && std::strchr(port.run, glyph[i]);
    };
    const int stepX = -port.dx, stepY = -port.dy;
    std::vector<int> run;
    int x = port.x, y = port.y;
    for (; inside(x, y); x += stepX, y += stepY) {
        const int i = y * kCellWidth + x;
        if (inRun(x, y)) {
            run.push_back(i);
            continue;
        }
        // A blank between dashes belongs to a dashed line.
        const bool gap = glyph[i] == ' ' && !run.empty() && inside(x + stepX, y + stepY) &&
                         inRun(x + stepX, y + stepY);
        // Two blanks in a row end the walk, since the first has no dash after it. A bridged blank
        // is not itself marked.
        if (!gap) break;
    }
    // Marking waits for the outline, so a run that leaves the window or stops outside art changes
    // nothing.
    if (!inside(x, y) || !art[y * kCellWidth + x]) return;
    for (int i : run)
        stub[i] = true;
}
