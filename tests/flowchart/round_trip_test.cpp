/*
 * Takes charts to a description and back and checks that the flow graph survives. One test lays
 * the graph of an example chart out afresh, another goes through the exported text as well, and
 * the last writes and reads back the symbols one at a time. The tests share the global chartGrid:
 * the layout draws into it, and the graph is then built from it again. The graph to compare with
 * must therefore be taken before the layout runs.
 */
#include "flowchart/flow_description_fixture.h"

#include "chart/line_pieces.h"
#include "chart/symbols.h"

#include "files/command_line_chart.h"
#include "flowchart/layout.h"
#include "flowchart/mermaid_writer.h"
#include "flowchart/reader.h"
#include "output/dot_export.h"

#include <algorithm>

namespace {

// The chart's flow graph as a description, as an export of it gives one.
FlowDescription describedChart() {
    // Nodes are copied in the graph's order, so the indices in its edges stay valid in the
    // description. The ids are made from the position: n0, n1 and so on.
    const FlowGraph g = buildFlowGraph(chartGrid);
    FlowDescription d;
    for (const FlowNode& n : g.nodes) {
        const CellRecord* cell = cellAt(n.cell.column, n.cell.row);
        d.nodes.push_back(
            {"n" + std::to_string(d.nodes.size()), n.symbol, words(typedFieldText(*cell))});
    }
    // Edges of a drawn chart are all given an arrow head, as none is an open link.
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
        // Without this check a chart that yields no edges could pass by comparing little or
        // nothing.
        ASSERT_FALSE(original.edges.empty());
        const FlowchartLayout layout = layOutFlowchart(chartGrid, original);
        // The message is evaluated only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
        EXPECT_EQ(canonical(describedChart()), canonical(original)) << cells();
    }
}

TEST_F(FlowchartRoundTripTest, EveryExampleExportedAndImportedHasItsGraph) {
    for (const char* example : {"DECISION", "LOOP", "MERGE"}) {
        SCOPED_TRACE(example);
        ASSERT_TRUE(
            readCommandLineChart(std::string(QUILLOW_EXAMPLES_DIR) + "/" + example + ".FLW"));
        // Kept from before the import, as the layout further down replaces what is in the grid.
        const std::vector<std::string> graph = canonical(describedChart());
        const std::string exported = mermaidFlowchart();
        const FlowDescription imported = read(exported);
        EXPECT_EQ(canonical(imported), graph) << exported;
        const FlowchartLayout layout = layOutFlowchart(chartGrid, imported);
        EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
        // The second export is made from the newly laid out chart, so this closes the circle:
        // chart, text, chart, text.
        EXPECT_EQ(canonical(read(mermaidFlowchart())), graph) << cells();
    }
}

TEST_F(FlowchartRoundTripTest, EverySymbolIsReadBackAsTheExportWritesIt) {
    for (int symbol = 1; symbol <= kSymbolCount; ++symbol) {
        if (portsOf(symbol)) continue; // a line piece is no node
        SCOPED_TRACE(symbol);
        // A new chart for each symbol, so the export holds a single node.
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
