#include "flowchart/flow_description_fixture.h"

#include "chart/line_pieces.h"
#include "flowchart/layout.h"
#include "flowchart/mermaid_writer.h"
#include "flowchart/reader.h"
#include "os/record_pool.h"
#include "output/dot_export.h"
#include "testing/record_pool_limits.h"

#include <algorithm>
#include <chrono>

namespace {

class FlowchartLayoutTest : public FlowTest {
  protected:
    // Lays the text out and checks what every laid-out chart must be: each node in its
    // cell with its symbol, each described edge a line of the chart between the two
    // nodes (its direction and label kept) and no other, no line end left loose.
    void layOutAndCheck(const char* text) {
        described = read(text);
        layout = layOutFlowchart(chartGrid, described);
        EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
        const FlowGraph graph = buildFlowGraph(chartGrid);
        std::vector<int> nodeOf(described.nodes.size(), -1);
        for (std::size_t v = 0; v < described.nodes.size(); ++v) {
            const FlowCell c = layout.cells[v];
            ASSERT_GE(c.column, 0) << described.nodes[v].id << " left out";
            ASSERT_NE(cellAt(c.column, c.row), nullptr);
            EXPECT_EQ(cellAt(c.column, c.row)->symbol, described.nodes[v].symbol)
                << described.nodes[v].id;
            nodeOf[v] = graph.nodeAt[c];
        }
        const auto nodes = std::count_if(graph.nodes.begin(), graph.nodes.end(),
                                         [](const FlowNode& n) { return !n.paired; });
        EXPECT_EQ(nodes, static_cast<long>(described.nodes.size()))
            << "a line piece became a node: " << cells();
        std::vector<bool> used(graph.flow.size(), false);
        for (const DescribedEdge& e : described.edges) {
            bool found = false;
            for (std::size_t k = 0; k < graph.flow.size() && !found; ++k)
                if (!used[k] && graph.flow[k].from == nodeOf[e.from] &&
                    graph.flow[k].to == nodeOf[e.to] && graph.flow[k].label == e.label)
                    used[k] = found = true;
            EXPECT_TRUE(found) << described.nodes[e.from].id << " --> " << described.nodes[e.to].id
                               << " '" << e.label << "' not in the chart: " << edges(graph);
        }
        EXPECT_EQ(graph.flow.size(), described.edges.size()) << edges(graph);
        EXPECT_TRUE(graph.dangling.empty()) << "a line ends loose";
        const std::string exported = mermaidFlowchart();
        EXPECT_EQ(canonical(read(exported)), canonical(described)) << exported;
    }
    FlowCell at(const char* id) const {
        for (std::size_t v = 0; v < described.nodes.size(); ++v)
            if (described.nodes[v].id == id) return layout.cells[v];
        return {-1, -1};
    }
    FlowDescription described;
    FlowchartLayout layout;
};

TEST_F(FlowchartLayoutTest, EveryEdgeLaidAsALineBetweenItsNodes) {
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"a straight sequence", "flowchart TD\nA([Start]) --> B[Work] --> C[/Print/] --> D([End])"},
        {"a decision with two branches that merge",
         "flowchart TD\nA{Ok?} -->|yes| B[Keep]\nA -->|no| C[Drop]\nB --> D[Done]\nC --> D"},
        {"a loop back", "flowchart TD\nA[Set n] --> B[Print n] --> C{n < 10?}\nC -->|yes| B\n"
                        "C -->|no| D([End])"},
        {"a node with four successors", "flowchart TD\nA --> B & C & D & E"},
        {"a layer of seven", "flowchart TD\nA --> B & C & D & E & F & G & H"},
        {"left to right", "flowchart LR\nA --> B -->|go| C\nA --> D --> C"},
        {"left to right in every column", "flowchart LR\nA --> B --> C --> D --> E"},
        {"branches on every level, one edge across: no node is put under a stranger, no "
         "line takes the underside of its target",
         "flowchart TD\nN0 --> N1 & N2\nN2 --> N3\nN1 --> N4\nN4 --> N5 & N7\nN3 --> N6\n"
         "N7 --> N8 & N10\nN8 --> N9 & N11 & N3"},
        {"a loop back from beside the merge it comes from, labels kept",
         "graph TD\nStart --> Login{Logged in?}\nLogin -- No --> Form[Show login form]\n"
         "Form --> Submit[/Submit credentials/] --> Check{Valid?}\n"
         "Check -- No --> Error[Show error] --> Form\nCheck -- Yes --> Dash[Dashboard]\n"
         "Login -- Yes --> Dash --> Logout([Log out])"},
        {"a merge beside a branch: every edge kept, columns left free for the lines",
         "flowchart TD\nA --> C\nB --> C\nA --> D\nD --> E"},
        {"a retry machine of three loops",
         "flowchart TD\nI([Idle]) --> C[Connect] --> U{Up?}\nU -->|no| W[Back off] --> T{Tries?}\n"
         "T -->|yes| C\nT -->|no| F([Fail])\nU -->|yes| S[Send] --> A{Answer?}\nA -->|no| C\n"
         "A -->|yes| V{Valid?}\nV -->|no| S\nV -->|yes| E([Done])"},
        {"texts outside ASCII kept in code page 437, through the export and back",
         "flowchart TD\nA[Caf\xC3\xA9 f\xC3\xBCr Se\xC3\xB1or] --> B[\xC2\xA3 \xC2\xB1 1]"},
        {"a loop, a three-way branch and a merge",
         "flowchart TD\nS([Start]) --> R[/Read order/] --> K{Kind?}\nK -->|small| P[Pack]\n"
         "K -->|large| X[Crate]\nK -->|broken| F[Repair]\nF --> R\nP --> Z[Ship]\nX --> Z\n"
         "Z --> E([End])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layOutAndCheck(c.text);
    }
}

TEST_F(FlowchartLayoutTest, ShapeOfTheLaidOutChart) {
    // Plain one-to-one edges stack the symbols port to port, in the middle of the grid.
    layOutAndCheck("flowchart TD\nA --> B --> C --> D");
    EXPECT_EQ(cells(), "C1:1 C2:1 C3:1 C4:1");
    // A label needs a line to stand on.
    layOutAndCheck("flowchart TD\nA -->|go| B --> C");
    EXPECT_EQ(cells(), "C1:1 C2:8 C3:1 C4:1");
    layOutAndCheck("flowchart LR\nA --> B --> C");
    EXPECT_EQ(cells(), "A1:1 B1:9 C1:1 D1:9 E1:1");
    layOutAndCheck("flowchart TD\nA{x} -->|yes| B\nA -->|no| C");
    EXPECT_EQ(at("B").row, at("C").row);
    // Two branches keep a free column between them, for the lines.
    EXPECT_GE(std::abs(at("B").column - at("C").column), 2);
}

// The flow as "A1>A3" (with its label: "A1>A3'yes'"), each pair's edge as one.
std::string flowOf(const ChartGrid& chart) {
    const FlowGraph graph = buildFlowGraph(chart);
    std::string out;
    for (const FlowEdge& e : graph.flow) {
        out += (out.empty() ? "" : " ") + flowCellName(graph.nodes[e.from].cell) + ">" +
               flowCellName(graph.nodes[e.to].cell);
        if (!e.label.empty()) out += "'" + e.label + "'";
    }
    return out;
}

// The layout alone, on a chart of its own.
class LayoutAloneTest : public ChartValueTest {};

// A second edge between two symbols is carried by a pair of connectors; a loop on one
// symbol finds no way and is named, which makes the import refuse the description.
TEST_F(LayoutAloneTest, ARepeatedEdgeIsCarriedByConnectorsALoopOnOneSymbolNamed) {
    const FlowchartLayout layout =
        layOutFlowchart(chart(), read("flowchart TD\nA --> A\nA --> B[One two three four "
                                      "five six seven eight nine ten eleven twelve]\nA --> B"));
    ASSERT_EQ(layout.problems.size(), 2u);
    EXPECT_EQ(layout.problems[0], "text of B cut to fit its symbol");
    EXPECT_EQ(layout.problems[1], "edge A --> A not laid: no way through the chart, and no room "
                                  "for a pair of connectors");
    const FlowGraph graph = buildFlowGraph(chart());
    std::vector<std::string> flow;
    for (const FlowEdge& e : graph.flow)
        flow.push_back(flowCellName(graph.nodes[e.from].cell) + ">" +
                       flowCellName(graph.nodes[e.to].cell));
    std::sort(flow.begin(), flow.end());
    EXPECT_EQ(flow, (std::vector<std::string>{"C1>C3", "C1>C3"})) << flowOf(chart());
    EXPECT_EQ(graph.pairs.size(), 1u);
}

// Ten steps of a decision, two branches and their merge, each merge going on to the next
// step and back to its own decision, the last back to the first.
std::string fortyNodesSixtyEdges() {
    std::string text = "flowchart TD\n";
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        text += "D" + n + "{Ok " + n + "?} -->|yes| Y" + n + "\nD" + n + " -->|no| N" + n + "\nY" +
                n + " --> M" + n + "\nN" + n + " --> M" + n + "\nM" + n + " -->|again| D" + n +
                "\nM" + n + " --> D" + std::to_string((i + 1) % 10) + "\n";
    }
    return text;
}

TEST_F(LayoutAloneTest, FortyNodesAndSixtyEdgesWellUnderASecond) {
    const FlowDescription described = read(fortyNodesSixtyEdges());
    ASSERT_EQ(described.nodes.size(), 40u);
    ASSERT_EQ(described.edges.size(), 60u);
    const FlowStatistics before = flowStatistics;
    const auto start = std::chrono::steady_clock::now();
    const FlowchartLayout layout = layOutFlowchart(chart(), described);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // An edge laid straight reads no graph, only one that joins or branches does: fewer
    // graphs than one for every two edges (once it was more than three an edge).
    EXPECT_LT(flowStatistics.graphBuilds - before.graphBuilds,
              static_cast<long>(described.edges.size() / 2));
    // Unoptimised, sanitised builds run many times slower; the benchmark gives the figure.
#ifdef NDEBUG
    EXPECT_LT(seconds, 1.0);
#else
    EXPECT_LT(seconds, 10.0);
#endif
    EXPECT_TRUE(layout.problems.empty()) << layout.problems.front();
}

TEST_F(LayoutAloneTest, ALineLaidStraightFromNodeToNodeReadsNoGraph) {
    const FlowDescription described = read("flowchart TD\nA -->|a| B -->|b| C -->|c| D");
    const FlowStatistics before = flowStatistics;
    ASSERT_TRUE(layOutFlowchart(chart(), described).problems.empty());
    // The graph of the nodes alone, and once more for the labels at the end; each line
    // is judged by its own cells.
    EXPECT_EQ(flowStatistics.graphBuilds - before.graphBuilds, 2);
    EXPECT_EQ(flowStatistics.lineRoutes - before.lineRoutes, 3);
}

TEST_F(FlowchartLayoutTest, TheChartTakesOnlyTheRecordsOfTheLayoutItEndsWith) {
    const FlowDescription described = read(fortyNodesSixtyEdges());
    ASSERT_TRUE(layOutFlowchart(chartGrid, described).problems.empty());
    const int laid = occupiedSlots();
    EXPECT_EQ(osRecordsInUse(), laid);
    const std::string bytes = chartBytes();
    // Just as many records left: the tries on the way to the layout take none of them.
    emptyChart();
    osLimitAllocations(laid);
    EXPECT_TRUE(layOutFlowchart(chartGrid, described).problems.empty());
    EXPECT_EQ(chartBytes(), bytes);
    // One fewer: nothing is laid, and every node is left out.
    emptyChart();
    osLimitAllocations(laid - 1);
    const FlowchartLayout layout = layOutFlowchart(chartGrid, described);
    osLimitAllocations(-1);
    EXPECT_EQ(occupiedSlots(), 0);
    ASSERT_FALSE(layout.problems.empty());
    EXPECT_EQ(layout.problems.back(), "no memory for the laid-out chart: nothing laid");
    for (FlowCell c : layout.cells)
        EXPECT_EQ(c.column, -1);
}

} // namespace
