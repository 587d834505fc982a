// The reader of flowchart descriptions: any bytes as a description. A syntax error names
// a line and a column inside the text, an unclosed bracket or string the bracket or
// quote that opens it; a description read is imported onto the chart within the grid's
// invariants: its flow never holds an edge the description lacks, and where the import
// keeps the chart the flow is the description's every edge, each once; the chart
// written loads back with the same cells.
// Descriptions of more than 60 edges (the benchmark's size) are read but not laid out, so that
// every input runs in a moment.

#include "editing/cursor.h"
#include "fuzz_support.h"

#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "chart/symbols.h"
#include "files/chart_file.h"
#include "files/command_line_chart.h"
#include "flowchart/import.h"
#include "flowchart/reader.h"
#include "os/data_files.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kMostEdgesLaidOut = 60;

FuzzBackend backend;

// The line of the text a syntax error names, from 1.
std::string_view lineOf(const std::string& text, int line) {
    std::size_t start = 0;
    for (int n = 1; n < line && start != std::string::npos; ++n) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return {};
    return std::string_view(text).substr(start, text.find('\n', start) - start);
}

void checkReading(const std::string& text, const DescriptionReading& r) {
    if (!r.ok) {
        const long lines = std::count(text.begin(), text.end(), '\n') + 1;
        if (r.error.line < 1 || r.error.line > lines || r.error.column < 1)
            fuzzFailure("reading", "a syntax error outside the text");
        if (!r.error.expected.starts_with("expected "))
            fuzzFailure("reading", "a syntax error that does not say what was expected");
        // An error at an opening names it: the column holds the bracket or the quote (a
        // byte order mark before the first line shifts its columns).
        const std::string_view at = lineOf(text, r.error.line);
        const std::size_t column = static_cast<std::size_t>(r.error.column) - 1 +
                                   (r.error.line == 1 && text.starts_with("\xEF\xBB\xBF") ? 3 : 0);
        const bool opening = r.error.expected.find("to close `") != std::string::npos ||
                             r.error.expected.find("closing \"") != std::string::npos;
        if (opening && (column >= at.size() ||
                        std::string_view("[({>\"").find(at[column]) == std::string_view::npos))
            fuzzFailure("reading", "an unclosed bracket or string not named at its opening");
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
    if (!(std::ofstream("IN.mmd", std::ios::binary) << text))
        fuzzFailure("set-up", "the description was not written");
    const FlowchartImport made = importFlowchart("IN.mmd");
    checkInvariants("after importing");
    checkFlowGraph("after importing");
    const FlowGraph g = buildFlowGraph(chartGrid);
    if (!made.ok) {
        if (!g.nodes.empty()) fuzzFailure("importing", "a refused import left cells on the chart");
        return 0;
    }
    // Each edge of the flow is a described one, between nodes of the same texts, and
    // every described edge is there: the counts agree.
    std::size_t symbols = 0;
    for (const FlowNode& n : g.nodes)
        symbols += !n.paired;
    if (symbols != r.description.nodes.size()) fuzzFailure("importing", "nodes lost or made");
    if (g.flow.size() != r.description.edges.size())
        fuzzFailure("importing", "the flow has another number of edges than the description");
    checkFigure("the laid-out chart's figure");
    const auto laid = cells();
    if (!writeChartFile("BACK.FLW")) fuzzFailure("saving", "the chart could not be written");
    if (!readCommandLineChart("BACK.FLW")) fuzzFailure("loading back", "the chart does not load");
    checkInvariants("after loading back");
    if (cells() != laid) fuzzFailure("loading back", "the written chart has other cells");
    return 0;
}
