// The reader of flowchart descriptions: any bytes as a description. A syntax error names
// a line and a column inside the text; a description read is laid out on the chart
// within the grid's invariants, every line of it an edge of the description, and the
// chart written loads back with the same cells.
// Descriptions of more than 60 edges (the benchmark's size) are read but not laid out, so that
// every input runs in a moment.

#include "editing/cursor.h"
#include "fuzz_support.h"

#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "chart/symbols.h"
#include "files/chart_file.h"
#include "files/command_line_chart.h"
#include "flowchart/layout.h"
#include "flowchart/reader.h"
#include "os/data_files.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kMostEdgesLaidOut = 60;

FuzzBackend backend;

void checkReading(const std::string& text, const DescriptionReading& r) {
    if (!r.ok) {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        if (r.error.line < 1 || r.error.line > lines || r.error.column < 1)
            fuzzFailure("reading", "a syntax error outside the text");
        if (!r.error.expected.starts_with("expected "))
            fuzzFailure("reading", "a syntax error that does not say what was expected");
        return;
    }
    const FlowDescription& d = r.description;
    for (const DescribedNode& n : d.nodes) {
        if (n.symbol < 1 || n.symbol > kSymbolCount) fuzzFailure("reading", "a node's symbol");
        for (char c : n.text)
            if (c == '\0' || (c > 0 && c < 32)) fuzzFailure("reading", "a control byte in a text");
    }
    for (const DescribedEdge& e : d.edges)
        if (e.from < 0 || e.to < 0 || e.from >= static_cast<int>(d.nodes.size()) ||
            e.to >= static_cast<int>(d.nodes.size()))
            fuzzFailure("reading", "an edge to no node");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const DescriptionReading r = readFlowDescription(text);
    checkReading(text, r);
    if (!r.ok || r.description.edges.size() > kMostEdgesLaidOut) return 0;
    const ScratchDirectory scratch;
    resetProgram(backend);
    osSetDataDirectory(QUILLOW_FUZZ_DATA_DIR);
    if (!loadSymbolTable()) fuzzFailure("set-up", "no symbol library");
    clearChart();
    const FlowchartLayout layout = layOutFlowchart(chartGrid, r.description);
    checkInvariants("after laying out");
    for (std::size_t v = 0; v < layout.cells.size(); ++v) {
        const FlowCell c = layout.cells[v];
        if (c.column < 0) continue;
        const CellRecord* cell = cellAt(c.column, c.row);
        if (!cell || cell->symbol != r.description.nodes[v].symbol)
            fuzzFailure("laying out", "a node is not in its cell");
    }
    checkFlowGraph("after laying out");
    // Every line of the chart is an edge of the description, the right way round.
    const FlowGraph g = buildFlowGraph(chartGrid);
    std::vector<int> nodeOf(g.nodes.size(), -1);
    for (std::size_t v = 0; v < layout.cells.size(); ++v)
        if (layout.cells[v].column >= 0) nodeOf[g.nodeAt[layout.cells[v]]] = static_cast<int>(v);
    for (const FlowEdge& e : g.edges) {
        const bool described =
            std::any_of(r.description.edges.begin(), r.description.edges.end(), [&](const auto& d) {
                return d.from == nodeOf[e.from] && d.to == nodeOf[e.to];
            });
        if (!described) fuzzFailure("laying out", "a line of the chart is no described edge");
    }
    checkFigure("the laid-out chart's figure");
    const auto laid = cells();
    if (!writeChartFile("BACK.FLW")) fuzzFailure("saving", "the chart could not be written");
    if (!readCommandLineChart("BACK.FLW")) fuzzFailure("loading back", "the chart does not load");
    checkInvariants("after loading back");
    if (cells() != laid) fuzzFailure("loading back", "the written chart has other cells");
    return 0;
}
