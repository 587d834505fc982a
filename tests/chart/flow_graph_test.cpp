#include "chart/flow_fixture.h"
#include "chart/flow_labels.h"
#include "symbol_fixture.h"

#include <chrono>
#include <cstring>

namespace {

struct GraphCase {
    const char* what;
    std::vector<std::string> rows;
    const char* edges;
    const char* dangling; // "cell:side" with N S W E
};

std::string danglingOf(const FlowGraph& graph) {
    std::string out;
    for (const FlowDangling& d : graph.dangling)
        out += (out.empty() ? "" : " ") + nameOf(d.cell.column, d.cell.row) + ":" +
               (d.side == kNorth   ? "N"
                : d.side == kSouth ? "S"
                : d.side == kWest  ? "W"
                                   : "E");
    return out;
}

class FlowGraphTest : public ChartValueTest {
  protected:
    // Writes text into cell `name`'s window from column x, line y (from 1), as a chart
    // drawn with another library's text fields holds it.
    void typeAt(const std::string& name, int x, int y, const std::string& text) {
        const CellName at = cellNamed(name);
        CellRecord& cell = *cellAt(chart(), {at.column, at.row});
        CellWindow window;
        window.show(cellText(cell));
        for (std::size_t i = 0; i < text.size(); ++i)
            window.cells[(y - 1) * kCellWidth + x - 1 + static_cast<int>(i)] =
                static_cast<unsigned char>(text[i]);
        const std::string captured = window.captured();
        std::memcpy(cell.text, captured.c_str(), captured.size() + 1);
    }
};

std::string doubtsOf(const FlowGraph& graph) {
    static constexpr const char* kNames[] = {"ArrowsDisagree", "EndsDisagree",
                                             "JoinOneWay",     "BranchWithoutDecision",
                                             "JoinUnsettled",  "ConnectorUnpaired"};
    std::string out;
    for (const FlowDoubt& d : graph.doubts)
        out += (out.empty() ? "" : " ") + std::string(kNames[static_cast<int>(d.kind)]) + ":" +
               flowCellName(d.cell);
    return out;
}

// The flow as the exports write it, connector pairs read through.
std::string flowOf(const FlowGraph& graph) {
    FlowGraph flow = graph;
    flow.edges = graph.flow;
    return edgesOf(flow);
}

struct JoinCase {
    const char* what;
    std::vector<std::string> rows;
    const char* flow;
    const char* doubts;
};

TEST_F(FlowGraphTest, JoinsReadAsAPersonReadsThem) {
    const JoinCase cases[] = {
        {"a loop up into a tee above the box: a merge, Start goes on into the box",
         {". 3", "21 26", "19 1", "11 8", "23:no 2", ". 8", ". 1"},
         "B1>B3 B3>B5 B5>B3'no' B5>B7",
         ""},
        {"the same loop without its arrow",
         {". 3", "21 26", "19 1", "19 8", "23:no 2", ". 8", ". 1"},
         "B1>B3 B3>B5 B5>B3'no' B5>B7",
         ""},
        {"a box's side line into the line between a box and a decision, no arrow",
         {". 1 .", ". 25 22", ". 2 19", ". 8 19", ". 1 24"},
         "B1>B3 B3>B5 B5>B3",
         ""},
        {"two branches merge at a tee", {"1 . 1", "23 27 24", ". 8 .", ". 1 ."}, "A1>B4 C1>B4", ""},
        {"three merge at a junction",
         {"1 1 1", "23 30 24", ". 8 .", ". 1 ."},
         "A1>B4 B1>B4 C1>B4",
         ""},
        {"a decision's line branches without arrows",
         {". 2 .", "21 28 22", "19 . 19", "1 . 1"},
         "B1>A4 B1>C4",
         ""},
        {"and splits again where its branch does",
         {". 2 . .", ". 25 27 22", ". 19 19 19", ". 1 1 1"},
         "B1>B4 B1>C4 B1>D4",
         ""},
        {"a box's line that splits is a doubt, read as drawn",
         {". 1 .", "21 28 22", "19 . 19", "1 . 1"},
         "B1>A4 B1>C4",
         "BranchWithoutDecision:B2"},
        {"a line between two bottoms is a doubt, read top to bottom, left to right",
         {"1 . 1", "23 29 24"},
         "A1>C1",
         "EndsDisagree:A2"},
        {"a run with arrows both ways", {"1", "8", "11", "8", "1"}, "A1>A5", "ArrowsDisagree:A2"},
        {"a join every run flows into",
         {"1 . 1", "8 . 8", "23 27 24", ". . ."},
         "",
         "JoinOneWay:B3"},
        {"a connector pair: one edge, its label the line's into the first",
         {"1 .", "8:go .", "7:A .", ". 7:A", ". 8", ". 1"},
         "A1>B6'go'",
         ""},
        {"a connector alone", {"1", "8", "7:B"}, "A1>A3", "ConnectorUnpaired:A3"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.what);
        draw(c.rows);
        const FlowGraph graph = buildFlowGraph(chart());
        EXPECT_EQ(flowOf(graph), c.flow);
        EXPECT_EQ(doubtsOf(graph), c.doubts);
    }
}

TEST_F(FlowGraphTest, ConnectorPairsAreOneEdgeInTheFlowAndTwoLinesAsDrawn) {
    draw({"1 .", "8:go .", "7:A .", ". 7:A", ". 8", ". 1"});
    const FlowGraph graph = buildFlowGraph(chart());
    EXPECT_EQ(edgesOf(graph), "A1>A3'go' B4>B6");
    ASSERT_EQ(graph.pairs.size(), 1u);
    EXPECT_EQ(flowCellName(graph.nodes[static_cast<std::size_t>(graph.pairs[0].in)].cell), "A3");
    EXPECT_EQ(flowCellName(graph.nodes[static_cast<std::size_t>(graph.pairs[0].out)].cell), "B4");
    EXPECT_EQ(graph.pairs[0].text, "A");
    ASSERT_EQ(graph.flow.size(), 1u);
    EXPECT_EQ(graph.flow[0].pair, 0);
    EXPECT_EQ(graph.flow[0].labelCells, std::vector<FlowCell>{(FlowCell{0, 1})});
    EXPECT_TRUE(graph.nodes[1].paired);
}

TEST_F(FlowGraphTest, TextOnEveryPieceKindIsALabelAndNamesItsCells) {
    // Straight, corner, vertical and arrow on one line.
    draw({"1 29:h 22:c", ". . 19:v", ". . 8:a", ". . 1"});
    FlowGraph graph = buildFlowGraph(chart());
    EXPECT_EQ(edgesOf(graph), "A1>C4'h c v a'");
    EXPECT_EQ(graph.edges[0].labelCells.size(), 4u);
    // A junction passed by one edge.
    draw({"1", "30:j", "8", "1"});
    EXPECT_EQ(edges(), "A1>A4'j'");
    // On a merge's tee: beside the straight line, the edge going straight through; on the
    // stem's side (where an earlier library's tee field stood), the branch's.
    draw({"1 . .", "19 . 1", "25:t 29 24", "19 . .", "8 . .", "1 . ."});
    EXPECT_EQ(edges(), "A1>A6't' C2>A6");
    draw({"1 . .", "19 . 1", "25 29 24", "19 . .", "8 . .", "1 . ."});
    typeAt("A3", 13, 2, "t");
    EXPECT_EQ(edges(), "A1>A6 C2>A6't'");
    // On a merge's trunk: the edge that goes straight on through the join.
    draw({"1 . .", "19 . 1", "25 29 24", "19:on . .", "8 . .", "1 . ."});
    EXPECT_EQ(edges(), "A1>A6'on' C2>A6");
}

TEST_F(FlowGraphTest, AChartOfTheEarlierLibraryKeepsItsLabels) {
    // Where the earlier library's fields lay: a corner's on line 2 from column 13, a
    // tee's beside its stem, a vertical line's on line 3.
    draw({"1 . .", "23 22 .", ". 19 .", ". 8 .", ". 1 ."});
    typeAt("A2", 13, 2, "no");
    typeAt("B3", 13, 3, "again");
    EXPECT_EQ(edges(), "A1>B5'no again'");
}

TEST_F(FlowGraphTest, EdgesTheirDirectionAndWhatDangles) {
    const GraphCase cases[] = {
        {"down by its arrow", {"1", "19", "8", "1"}, "A1>A4", ""},
        {"up by its arrow", {"1", "11", "19", "1"}, "A4>A1", ""},
        {"no arrow: top to bottom", {"1", "19", "1"}, "A1>A3", ""},
        {"no arrow: left to right", {"1 29 29 1"}, "A1>D1", ""},
        {"left by its arrow", {"1 10 29 1"}, "D1>A1", ""},
        {"an L", {"2 29 22", ". . 19", ". . 8", ". . 1"}, "A1>C4", ""},
        {"stacked symbols join downwards", {"3", "1", "2"}, "A1>A2 A2>A3", ""},
        {"side by side symbols do not", {"1 1"}, "", ""},
        {"a merge into C through a tee",
         {"1 . 1 . 1", "23 29 30 29 24", ". . 8", ". . 1"},
         "A1>C4 C1>C4 E1>C4",
         ""},
        {"a merge with the arrows only on the branches",
         {"1 . 1", "8 . 8", "23 27 24", ". . ."},
         "",
         "B3:S"},
        {"a merge of merges upwards, its one arrow carried through both joins",
         {". 1 . . .", ". 11 . . .", ". 25 29 29 22", ". 19 . . 19", "21 28 22 . 19", "1 . 1 . 1"},
         "A6>B1 C6>B1 E6>B1",
         ""},
        {"a fork by its arrows", {". 2", "21 28 22", "8 . 8", "1 . 1"}, "B1>A4 B1>C4", ""},
        {"a loop back up on the left",
         {". 3 .", ". 1 22", ". 8 11", ". 2 24"},
         "B1>B2 B2>B4 B4>B2",
         ""},
        {"a line to nowhere", {"1", "19", "19"}, "", "A3:S"},
        {"a piece that does not meet", {"1", "29"}, "", "A2:W A2:E"},
        {"a symbol without the port", {"20 29 1"}, "", "B1:W"},
        {"below an annotation", {"20 . .", "19 . ."}, "", "A2:N A2:S"},
    };
    for (const GraphCase& c : cases) {
        SCOPED_TRACE(c.what);
        draw(c.rows);
        const FlowGraph graph = buildFlowGraph(chart());
        EXPECT_EQ(edgesOf(graph), c.edges);
        EXPECT_EQ(danglingOf(graph), c.dangling);
        for (const FlowEdge& e : graph.edges) {
            EXPECT_GE(e.from, 0);
            EXPECT_LT(e.to, static_cast<int>(graph.nodes.size()));
        }
    }
}

TEST_F(FlowGraphTest, ASymbolMeetsTheLinesWhereItsPictureReachesTheBorder) {
    draw({"1 20 2 29 7"});
    const FlowGraph graph = buildFlowGraph(chart());
    ASSERT_EQ(graph.nodes.size(), 4u);
    EXPECT_EQ(graph.nodes[0].ports, kNorth | kSouth | kWest | kEast);
    EXPECT_EQ(graph.nodes[1].ports, kWest);
    EXPECT_EQ(graph.nodeAt[(FlowCell{3, 0})], -1);
    EXPECT_EQ(graph.nodeAt[(FlowCell{4, 0})], 3);
    EXPECT_EQ(edgesOf(graph), "C1>E1");
    EXPECT_EQ(graph.usedSides(2), kEast);
    EXPECT_EQ(graph.usedSides(3), kWest);
}

TEST_F(FlowTest, AForeignLibrarysSymbolJoinsWhereItsPictureReaches) {
    restart();
    // A box whose picture meets the border only at the bottom, and one at the top.
    std::string bottom(121, ' '), top(121, ' ');
    bottom[120] = '|';
    top[10] = '+';
    writeFile("QLW.SYM", symbolFile(symbolBytes(bottom, 0, 0, 0), symbolBytes(top, 0, 0, 0)));
    start();
    ASSERT_EQ(run(), kInputEnded);
    drawRows({"1", "19", "8", "2", "2"});
    EXPECT_EQ(edges(), "A1>A4");
}

TEST_F(FlowGraphTest, TheLabelIsTheTextOnItsPiecesInReadingOrder) {
    draw({"2 29:yes 22", ". . 19:then", ". . 8", "1 . 1"});
    EXPECT_EQ(edges(), "A1>C4'yes then'");
    draw({". 2", "21:no 28 22:yes", "8 . 8", "1 . 1"});
    const FlowGraph graph = buildFlowGraph(chart());
    EXPECT_EQ(edgesOf(graph), "B1>A4'no' B1>C4'yes'");
    // The label read again from an edge's cells is the one the graph read.
    for (const FlowEdge& e : graph.edges)
        EXPECT_EQ(edgeLabel(chart(), e.cells), e.label);
}

TEST_F(FlowGraphTest, TheDirectionComesFromArrowsThroughEveryJoin) {
    // Two boxes merge onto a line below the first; only the last piece has an arrow.
    draw({"1 . .", "19 . 1", "25 29 24", "19 . .", "8 . .", "1 . ."});
    FlowGraph graph = buildFlowGraph(chart());
    EXPECT_EQ(edgesOf(graph), "A1>A6 C2>A6");
    for (const FlowEdge& e : graph.edges)
        EXPECT_TRUE(e.byArrows);
    ASSERT_EQ(graph.joins.size(), 1u);
    EXPECT_EQ(flowCellName(graph.joins[0]), "A3");
    // An arrow on the branch leading up turns that branch around.
    draw({"1 . .", "19 . 1", "25 9 24", "19 . .", "8 . .", "1 . ."});
    EXPECT_EQ(edges(), "A1>C2 A1>A6");
    // Without arrows every line runs down: a merge of the two boxes above.
    draw({"1 . .", "19 . 1", "25 29 24", "19 . .", "19 . .", "1 . ."});
    graph = buildFlowGraph(chart());
    EXPECT_EQ(edgesOf(graph), "A1>A6 C2>A6");
    EXPECT_FALSE(graph.edges[0].byArrows);
    // Nor do they for a merge below two branches (the merge example's lower half).
    draw({"1 . 1", "23 27 24", ". 4 ."});
    EXPECT_EQ(edges(), "A1>B3 C1>B3");
}

TEST_F(FlowGraphTest, AFullChartIsReadQuickly) {
    // Every row: a box, a line across to a decision, a tee and a box; lines down between.
    std::vector<std::string> rows;
    for (int r = 0; r < kChartRows; ++r)
        rows.push_back(r % 2 == 0 ? "1 29 2 27 9 1" : "8 19 8 19 1 8");
    draw(rows);
    const auto began = std::chrono::steady_clock::now();
    const FlowGraph graph = buildFlowGraph(chart());
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_GT(graph.edges.size(), 100u);
    // A sanitizer build runs many times slower; the benchmark measures the real figure.
    EXPECT_LT(took, std::chrono::milliseconds(50));
}

} // namespace
