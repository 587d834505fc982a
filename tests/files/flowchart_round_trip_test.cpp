/*
 * Checks that a flow graph survives being laid out as a chart again and being exported as Mermaid
 * text and read back. The chart is shared state: readCommandLineChart, drawRows and
 * layOutFlowchart change it, while describedChart and mermaidFlowchart read whatever it holds at
 * that moment. Graphs are compared through canonical, which drops node ids and order, so that
 * symbols, texts, edges and labels decide.
 */
#include "chart/flow_fixture.h"

#include "chart/line_pieces.h"
#include "chart/symbols.h"

#include "files/command_line_chart.h"
#include "files/flowchart_layout.h"
#include "files/flowchart_reader.h"
#include "output/flow_export.h"

#include <algorithm>

namespace {

// A text with its blanks and line breaks as single blanks, trimmed.
std::string words(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        // A blank is dropped at the start and after another blank, so at most one can be left at
        // the end: "a \r\n b " becomes "a b".
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The graph as sorted lines: "symbol:text" for each node, "from > to 'label'" for each
// edge, its ends named by symbol and text, so that two layouts compare.
std::vector<std::string> canonical(const FlowDescription& d) {
    std::vector<std::string> out;
    // Nodes are named by content because their indexes may differ between layouts: symbol 1 with
    // text x is "1:x". Nodes alike in both share a name, but each still adds its own line.
    auto node = [&](int v) {
        return std::to_string(d.nodes[v].symbol) + ":" + words(d.nodes[v].text);
    };
    for (std::size_t v = 0; v < d.nodes.size(); ++v)
        out.push_back(node(static_cast<int>(v)));
    for (const DescribedEdge& e : d.edges)
        out.push_back(node(e.from) + " > " + node(e.to) + " '" + e.label + "'");
    std::sort(out.begin(), out.end());
    return out;
}

// The chart's flow graph as a description, as an export of it gives one.
FlowDescription describedChart() {
    const FlowGraph g = buildFlowGraph();
    FlowDescription d;
    // One node is added for each graph node, in the same order, so the from and to indexes of the
    // edges can be taken over unchanged.
    for (const FlowNode& n : g.nodes) {
        const CellRecord* cell = cellAt(n.cell.column, n.cell.row);
        d.nodes.push_back(
            {"n" + std::to_string(d.nodes.size()), n.symbol, words(typedFieldText(*cell))});
    }
    for (const FlowEdge& e : g.edges)
        d.edges.push_back({e.from, e.to, e.label, true});
    return d;
}

class FlowchartRoundTripTest : public FlowTest {};

TEST_F(FlowchartRoundTripTest, EveryExampleLaidOutAgainHasItsGraph) {
    for (const char* example : {"DECISION", "LOOP", "MERGE"}) {
        SCOPED_TRACE(example);
        ASSERT_TRUE(
            readCommandLineChart(std::string(QUILLOW_EXAMPLES_DIR) + "/" + example + ".FLW"));
        const FlowDescription original = describedChart();
        // Without this, a chart read as empty would compare equal to an empty result.
        ASSERT_FALSE(original.edges.empty());
        const FlowchartLayout layout = layOutFlowchart(original);
        EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
        EXPECT_EQ(canonical(describedChart()), canonical(original)) << cells();
    }
}

FlowDescription read(const std::string& text) {
    const DescriptionReading r = readFlowDescription(text);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // after a failure the caller goes on with whatever was read.
    EXPECT_TRUE(r.ok) << r.error.line << ":" << r.error.column << ": " << r.error.expected << "\n"
                      << text;
    return r.description;
}

TEST_F(FlowchartRoundTripTest, EveryExampleExportedAndImportedHasItsGraph) {
    for (const char* example : {"DECISION", "LOOP", "MERGE"}) {
        SCOPED_TRACE(example);
        ASSERT_TRUE(
            readCommandLineChart(std::string(QUILLOW_EXAMPLES_DIR) + "/" + example + ".FLW"));
        const std::vector<std::string> graph = canonical(describedChart());
        const std::string exported = mermaidFlowchart();
        const FlowDescription imported = read(exported);
        EXPECT_EQ(canonical(imported), graph) << exported;
        const FlowchartLayout layout = layOutFlowchart(imported);
        EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
        EXPECT_EQ(canonical(read(mermaidFlowchart())), graph) << cells();
    }
}

TEST_F(FlowchartRoundTripTest, EverySymbolIsReadBackAsTheExportWritesIt) {
    for (int symbol = 1; symbol <= kSymbolCount; ++symbol) {
        if (portsOf(symbol)) continue; // a line piece is no node
        SCOPED_TRACE(symbol);
        // Each symbol needs an empty chart, or nodes of earlier rounds would break the count of
        // one.
        freshChart();
        drawRows({std::to_string(symbol) + ":x"});
        const FlowDescription d = read(mermaidFlowchart());
        ASSERT_EQ(d.nodes.size(), 1u);
        // The loop limit end is written in the loop start's shape.
        EXPECT_EQ(d.nodes[0].symbol, symbol == 16 ? 14 : symbol);
        EXPECT_EQ(d.nodes[0].text, "x");
    }
}

} // namespace
