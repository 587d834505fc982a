#include "chart/flow_fixture.h"

#include "files/command_line_chart.h"
#include "files/flowchart_layout.h"
#include "files/flowchart_reader.h"

#include <algorithm>

namespace {

// A text with its blanks and line breaks as single blanks, trimmed.
std::string words(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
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
        ASSERT_FALSE(original.edges.empty());
        const FlowchartLayout layout = layOutFlowchart(original);
        EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
        EXPECT_EQ(canonical(describedChart()), canonical(original)) << cells();
    }
}

} // namespace
