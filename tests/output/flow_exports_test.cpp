#include "chart/flow_fixture.h"

#include "files/chart_file.h"
#include "files/command_line_chart.h"
#include "flowchart/mermaid_writer.h"
#include "output/dot_export.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

const std::string kCharts = std::string(QUILLOW_SOURCE_DIR) + "/tests/export/charts/";

// The charts of tests/export/charts, drawn here. Set QUILLOW_UPDATE_EXAMPLES=1 to write
// the files from these rows instead.
struct FixtureChart {
    const char* file;
    std::vector<std::string> rows;
    bool earlier = false; // drawn with the library shipped before the present one
};

const FixtureChart kFixtures[] = {
    // A loop from "3 tries?" back into the box above, and a three-way branch that
    // merges again at a junction.
    {"FLOWS.FLW",
     {". 3:Start . .", ". 1:Read_user_and_password 10 22", ". 2:3_tries? 29:yes 24", ". 8:no . .",
      "21 2:Which_way? 22 .", "8 8 8 .", "1:Ship 1:Hold 1:Refund .", "23 30 24 .", ". 8 . .",
      ". 3:End . ."}},
    // A login whose "3 tries?" loops back up the left side, with an up arrow and "no" on
    // its corner, into the line from Start at a tee above "Read user and password": a
    // merge, so Start leads on to the box and the loop comes into it.
    {"LOGIN.FLW",
     {". 3:Start . .", "21 26 . .", "19 4:Read_user_and_password . .", "19 8 . .",
      "19 2:Valid? 29:yes 22", "11 8:no . 8", "23:no 2:3_tries? . 1:Welcome", ". 8:yes . 19",
      ". 1:Lock_account . 19", ". 19 . 19", ". 25 29 24", ". 8 . .", ". 3:End . ."}},
    // Tea: "Wait" sends its line, without an arrow, up and into the line between "Boil
    // water" and "water boiled?"; "milk?" says "no" on the corner of its branch.
    {"TEA.FLW",
     {". 3:Start . . .", ". 8 . . .", ". 1:Boil_water . . .", ". 25 29 29 22",
      ". 2:water_boiled? 29:no 22 19", ". 8:yes . 8 19", ". 1:Pour_water . 1:Wait 24", ". 8 . . .",
      "21:no 2:milk? . . .", "19 8:yes . . .", "19 1:Add_milk . . .", "23 26 . . .", ". 8 . . .",
      ". 3:End . . ."}},
    // Every kind of symbol, with texts that each format must quote.
    {"TEXTS.FLW",
     {"1:say_\"hi\" 12:end 18:a[b]{c}", "2:x|y 13:graph 17:%%_no_comment",
      "3:a<b>&c#1\\ 14:subgraph 16:`tick`", "4:node 15:A 20:note", "5:-->_edge 7:o 31:free_text",
      "6:doc . ."}},
    // Every symbol: each one with four ports met by an arrow from each side, the
    // annotation by one into its line, then the line pieces and a text block.
    {"SYMBOLS.FLW",
     {". 8 . . 8 .",
      "9 1:Process 10 9 2:Decide? 10",
      ". 11 . . 11 .",
      ". . . . . .",
      ". 8 . . 8 .",
      "9 3:Start 10 9 4:Read_input 10",
      ". 11 . . 11 .",
      ". . . . . .",
      ". 8 . . 8 .",
      "9 5:Subroutine 10 9 6:Report 10",
      ". 11 . . 11 .",
      ". . . . . .",
      ". 8 . . 8 .",
      "9 7:A 10 9 12:Prepare 10",
      ". 11 . . 11 .",
      ". . . . . .",
      ". 8 . . 8 .",
      "9 13:Type_code 10 9 14:Loop_start 10",
      ". 11 . . 11 .",
      ". . . . . .",
      ". 8 . . 8 .",
      "9 15:P2 10 9 16:Loop_end 10",
      ". 11 . . 11 .",
      ". . . . . .",
      ". 8 . . 8 .",
      "9 17:Stored 10 9 18:Disk 10",
      ". 11 . . 11 .",
      ". . . . . .",
      "9 20:A_note_on_it . . . .",
      ". . . . . .",
      "19 29 21 22 23 24",
      ". . . . . .",
      "25 26 27 28 30 31:Free_text"}},
    // A chart of the earlier library: its decision of curves, its manual input and
    // off-page connector, the fields of its input/output and arrows, and a loop back
    // into the input/output from the right.
    {"EARLIER.FLW",
     {". 3:Start . .", ". 8 . .", ". 13:Type_the_order . .", ". 8 . .", ". 4:Read_the_stock 10 22",
      ". 8 . 19", ". 2:Enough_stock? 9:no 1:Order_more", ". 8:yes . .", ". 1:Pack_and_ship . .",
      ". 8 . .", ". 15:B2 . ."},
     true},
    // Symbols without a text, and one of blanks: Mermaid's tool refuses an empty label.
    {"BLANKS.FLW", {"1 3", "8 .", "2:___ ."}},
};

std::map<std::string, std::string> expectedEdges() {
    std::ifstream in(std::string(QUILLOW_SOURCE_DIR) + "/tests/export/flow_edges.txt");
    std::map<std::string, std::string> edges;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto blank = line.find(' ');
        edges[line.substr(0, blank)] = line.substr(blank + 1);
    }
    return edges;
}

TEST_F(FlowTest, TheFixtureChartsAreTheRowsDrawnHere) {
    const bool update = std::getenv("QUILLOW_UPDATE_EXAMPLES") != nullptr;
    for (const FixtureChart& chart : kFixtures) {
        SCOPED_TRACE(chart.file);
        freshChart();
        if (chart.earlier) {
            writeFile("QLW.SYM", readFile(QUILLOW_EARLIER_SYMBOLS));
            ASSERT_TRUE(loadSymbolTable());
        }
        drawRows(chart.rows);
        if (update) writeFile(kCharts + chart.file, chartFileBytes());
        EXPECT_EQ(chartFileBytes(), readFile(kCharts + chart.file));
        std::remove("QLW.SYM");
        ASSERT_TRUE(loadSymbolTable());
    }
}

TEST_F(FlowTest, EveryExampleAndFixtureGivesItsEdgesInBothFormats) {
    const std::map<std::string, std::string> expected = expectedEdges();
    // TEXTS.FLW and SYMBOLS.FLW are of texts and shapes, not of flow.
    for (const FixtureChart& chart : kFixtures)
        EXPECT_TRUE(expected.count(chart.file) || std::string(chart.file) == "TEXTS.FLW" ||
                    std::string(chart.file) == "SYMBOLS.FLW")
            << chart.file;
    for (const auto& [file, edgeList] : expected) {
        SCOPED_TRACE(file);
        freshChart();
        const std::string example = std::string(QUILLOW_EXAMPLES_DIR) + "/" + file;
        ASSERT_TRUE(readCommandLineChart(std::ifstream(example) ? example : kCharts + file));
        EXPECT_EQ(edges(), edgeList);
        const std::string mermaid = mermaidFlowchart(), dot = dotGraph(file);
        std::istringstream list(edgeList);
        for (std::string edge; list >> edge;) {
            const auto arrow = edge.find('>'), quote = edge.find('\'');
            const std::string from = edge.substr(0, arrow);
            const std::string to =
                edge.substr(arrow + 1, quote == std::string::npos ? quote : quote - arrow - 1);
            const std::string label =
                quote == std::string::npos ? "" : edge.substr(quote + 1, edge.size() - quote - 2);
            EXPECT_NE(mermaid.find("    " + from + " -->" +
                                   (label.empty() ? "" : "|\"" + label + "\"|") + " " + to + "\n"),
                      std::string::npos)
                << edge << "\n"
                << mermaid;
            EXPECT_NE(dot.find("    \"" + from + "\" -> \"" + to + "\"" +
                               (label.empty() ? "" : " [label=\"" + label + "\"]") + ";\n"),
                      std::string::npos)
                << edge << "\n"
                << dot;
        }
    }
}

TEST_F(FlowTest, TextsAreQuotedAndShapesFollowTheSymbol) {
    ASSERT_TRUE(readCommandLineChart(kCharts + "TEXTS.FLW"));
    const std::string mermaid = mermaidFlowchart();
    for (const char* line : {
             "flowchart TD\n",
             "    A1[\"say #quot;hi#quot;\"]\n",
             "    B1{{\"end\"}}\n",
             "    C1[(\"a[b]{c}\")]\n",
             "    A2{\"x#124;y\"}\n",
             "    B2@{ shape: sl-rect, label: \"graph\" }\n",
             "    C2@{ shape: bow-rect, label: \"#37;#37; no comment\" }\n",
             "    A3([\"a#lt;b#gt;#amp;c#35;1#92;\"])\n",
             "    C3@{ shape: notch-pent, label: \"#96;tick#96;\" }\n",
             "    A4[/\"node\"/]\n",
             "    C4@{ shape: brace, label: \"note\" }\n",
             "    A5[[\"--#gt; edge\"]]\n",
             "    B5((\"o\"))\n",
             "    C5@{ shape: text, label: \"free text\" }\n",
             "    A6@{ shape: doc, label: \"doc\" }\n",
         })
        EXPECT_NE(mermaid.find(line), std::string::npos) << line << mermaid;
    const std::string dot = dotGraph("A \"B\"\\");
    for (const char* line : {
             "digraph \"A \\\"B\\\"\\\\\" {\n",
             "    \"A1\" [label=\"say \\\"hi\\\"\", shape=box];\n",
             "    \"A2\" [label=\"x|y\", shape=diamond];\n",
             "    \"A3\" [label=\"a<b>&c#1\\\\\", shape=box, style=rounded];\n",
             "    \"C1\" [label=\"a[b]{c}\", shape=cylinder];\n",
         })
        EXPECT_NE(dot.find(line), std::string::npos) << line << dot;
}

// A symbol without a text still has a label Mermaid's tool takes: a blank, never "".
TEST_F(FlowTest, ASymbolWithoutTextGetsABlankLabel) {
    ASSERT_TRUE(readCommandLineChart(kCharts + "BLANKS.FLW"));
    const std::string mermaid = mermaidFlowchart();
    EXPECT_EQ(mermaid, "flowchart TD\n"
                       "    A1[\" \"]\n"
                       "    B1([\" \"])\n"
                       "    A3{\" \"}\n"
                       "    A1 --> A3\n");
}

} // namespace
