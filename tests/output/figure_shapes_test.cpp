// The figures of the committed charts read as shapes: every example, the chart of every
// symbol (tests/export/charts/SYMBOLS.FLW, each symbol met by an arrow from each side)
// and the chart drawn with the earlier library (EARLIER.FLW). Checked on the geometry
// of the paths, group by group: where each arrow head's tip lies, what each outline is,
// which group holds what.

#include "files/chart_file_fixture.h"
#include "output/figure_reading.h"

#include "chart/cell_composition.h"
#include "chart/flow_graph.h"
#include "chart/symbols.h"
#include "editing/cursor.h"
#include "files/command_line_chart.h"
#include "flowchart/mermaid_writer.h"
#include "output/chart_figure.h"
#include "output/dot_export.h"
#include "services/settings.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

const std::string kCharts = std::string(QUILLOW_SOURCE_DIR) + "/tests/export/charts/";
const std::string kExamples = std::string(QUILLOW_EXAMPLES_DIR) + "/";
const std::vector<std::string> kFigureCharts = {
    kExamples + "DECISION.FLW", kExamples + "LOOP.FLW", kExamples + "MERGE.FLW",
    kCharts + "FLOWS.FLW",      kCharts + "TEXTS.FLW",  kCharts + "SYMBOLS.FLW",
    kCharts + "EARLIER.FLW",    kCharts + "LOGIN.FLW",  kCharts + "TEA.FLW"};

// The class each symbol's group has.
const std::map<int, std::string> kClasses = {
    {1, "process"},       {2, "decision"},    {3, "terminator"},  {4, "data"},
    {5, "predefined"},    {6, "document"},    {7, "connector"},   {12, "preparation"},
    {13, "manual-input"}, {14, "loop-start"}, {15, "off-page"},   {16, "loop-end"},
    {17, "stored-data"},  {18, "disk"},       {20, "annotation"}, {31, "text"}};

// The top-left corner of a cell of SYMBOLS.FLW in the figure, which starts at A1.
Point corner(int column, int row) {
    return {20.0 + 220 * column, 20.0 + 120 * row};
}

class FigureShapesTest : public ChartFileFixture {
  protected:
    void SetUp() override {
        ChartFileFixture::SetUp();
        ASSERT_TRUE(loadSymbolTable());
    }
    static Drawing figureOf(const std::string& chart) {
        clearChart();
        EXPECT_TRUE(readCommandLineChart(chart)) << chart;
        return readFigure(chartFigure({"CHART.FLW", FigureTheme::Light}));
    }
    // The first occupied column and row, where the figure starts.
    static FlowCell firstCell() {
        FlowCell first{kChartColumns, kChartRows};
        forEachCell([&](FlowCell c) {
            if (!cellAt(c.column, c.row)) return;
            first.column = std::min(first.column, c.column);
            first.row = std::min(first.row, c.row);
        });
        return first;
    }
};

// Each head's tip, and the name of the cell a step beyond it.
struct HeadTip {
    Point tip, way;
    std::string cell;
};

HeadTip headTip(const std::vector<double>& head, FlowCell first) {
    const Point tip{head[0], head[1]};
    const Point back{(head[2] + head[4]) / 2, (head[3] + head[5]) / 2};
    const double length = std::hypot(tip.x - back.x, tip.y - back.y);
    const Point way{(tip.x - back.x) / length, (tip.y - back.y) / length};
    const int column = first.column + static_cast<int>(std::floor((tip.x + 2 * way.x - 20) / 220));
    const int row = first.row + static_cast<int>(std::floor((tip.y + 2 * way.y - 20) / 120));
    return {tip, way, flowCellName({column, row})};
}

TEST_F(FigureShapesTest, EveryArrowHeadTouchesTheOutlineOfTheSymbolItPointsInto) {
    for (const std::string& chart : kFigureCharts) {
        SCOPED_TRACE(chart);
        const Drawing d = figureOf(chart);
        const FlowCell first = firstCell();
        std::map<std::string, std::set<std::pair<long, long>>> ways; // by the symbol entered
        for (const Group& g : d.groups)
            for (const std::vector<double>& head : g.heads) {
                const HeadTip h = headTip(head, first);
                const Group* target = d.group(h.cell);
                if (!target) {
                    // An arrow along a line (the login chart's loop back up) points on
                    // into the next piece: its tip is at their border.
                    const double across = std::lround(h.way.x) != 0
                                              ? std::remainder(h.tip.x - 20, 220)
                                              : std::remainder(h.tip.y - 20, 120);
                    EXPECT_LE(std::fabs(across), 1.0) << "a head at " << h.tip.x << "," << h.tip.y;
                    continue;
                }
                EXPECT_LE(distanceAcross(*target, h.tip, h.way), 1.0)
                    << h.cell << " " << target->cls << " entered going " << h.way.x << ","
                    << h.way.y;
                ways[h.cell].insert({std::lround(h.way.x), std::lround(h.way.y)});
            }
        if (chart != kCharts + "SYMBOLS.FLW") continue;
        // There every symbol with four sides is entered from all four, the annotation
        // from its one.
        for (const Group& g : d.groups) {
            if (g.cls == "edge" || g.cls == "line" || g.cls == "text") continue;
            EXPECT_EQ(ways[g.id].size(), g.cls == "annotation" ? 1u : 4u) << g.id << " " << g.cls;
        }
    }
}

TEST_F(FigureShapesTest, EachSymbolAndEachEdgeIsAGroupNamedByItsCellsAndClassedByItsShape) {
    for (const std::string& chart : kFigureCharts) {
        SCOPED_TRACE(chart);
        const Drawing d = figureOf(chart);
        std::set<std::string> ids;
        for (const Group& g : d.groups)
            EXPECT_TRUE(ids.insert(g.id).second) << "two groups " << g.id;
        const FlowGraph graph = buildFlowGraph(chartGrid);
        for (const FlowNode& node : graph.nodes) {
            const Group* g = d.group(flowCellName(node.cell));
            ASSERT_NE(g, nullptr) << flowCellName(node.cell);
            EXPECT_EQ(g->cls, kClasses.at(node.symbol)) << g->id;
        }
        for (const FlowEdge& edge : graph.edges) {
            const std::string id = flowCellName(graph.nodes[std::size_t(edge.from)].cell) + "-" +
                                   flowCellName(graph.nodes[std::size_t(edge.to)].cell);
            const Group* g = d.group(id);
            // An edge between symbols stacked port to port is their stubs, drawn with them.
            if (edge.cells.empty()) {
                EXPECT_EQ(g, nullptr) << id;
                continue;
            }
            ASSERT_NE(g, nullptr) << id;
            EXPECT_EQ(g->cls, "edge") << id;
            EXPECT_FALSE(g->strokes.empty()) << id;
        }
        // Labels are the edges' own, and no text is set in the monospace face.
        for (const Group& g : d.groups)
            for (const Text& t : g.texts) {
                EXPECT_NE(t.cls, "place") << g.id << " " << t.text;
                if (t.cls == "label") {
                    EXPECT_EQ(g.cls, "edge") << t.text;
                }
            }
        EXPECT_EQ(d.svg.find("monospace"), std::string::npos);
    }
}

// The connector is a circle: arcs of one radius about one centre, all the way round.
TEST_F(FigureShapesTest, TheConnectorIsACircle) {
    const Drawing d = figureOf(kCharts + "SYMBOLS.FLW");
    const Group& g = *d.group("B14");
    const Point centre{corner(1, 13).x + 105, corner(1, 13).y + 50};
    ASSERT_FALSE(g.arcs.empty());
    double turned = 0;
    for (const Arc& arc : g.arcs) {
        EXPECT_NEAR(arc.rx, arc.ry, 0.01);
        EXPECT_NEAR(arc.rx, 35, 0.01);
        EXPECT_NEAR(arc.centre.x, centre.x, 0.1);
        EXPECT_NEAR(arc.centre.y, centre.y, 0.1);
        turned += arcTurn(arc);
    }
    EXPECT_NEAR(std::fabs(turned), 2 * std::numbers::pi, 0.01);
}

// The disk is a cylinder: a whole ellipse on top, upright sides, the front half of the
// same ellipse at the bottom, and its text in the middle of the body.
TEST_F(FigureShapesTest, TheDiskIsACylinderWithItsTextInItsBody) {
    const Drawing d = figureOf(kCharts + "SYMBOLS.FLW");
    const Group& g = *d.group("E26");
    const Point at = corner(4, 25);
    double top = 0, bottom = 0;
    for (const Arc& arc : g.arcs) {
        EXPECT_NEAR(arc.rx, 100, 0.01);
        EXPECT_NEAR(arc.ry, 10, 0.01);
        EXPECT_NEAR(arc.centre.x, at.x + 105, 0.1);
        if (std::fabs(arc.centre.y - (at.y + 20)) < 0.1)
            top += arcTurn(arc);
        else if (std::fabs(arc.centre.y - (at.y + 80)) < 0.1)
            bottom += arcTurn(arc);
        else
            ADD_FAILURE() << "an arc about " << arc.centre.y - at.y;
    }
    EXPECT_NEAR(std::fabs(top), 2 * std::numbers::pi, 0.01);
    EXPECT_NEAR(std::fabs(bottom), std::numbers::pi, 0.01);
    for (const double x : {at.x + 5, at.x + 205}) // the sides, from the top to the bottom
        EXPECT_LE(distanceToStrokes(g, {x, at.y + 50}), 0.01) << x - at.x;
    ASSERT_EQ(g.texts.size(), 1u);
    EXPECT_EQ(g.texts[0].text, "Disk");
    EXPECT_NEAR(g.texts[0].y - 0.36 * 14, at.y + 60, 0.1); // between the top and the bottom
}

// Stored data: one convex arc on the left, one concave arc making the whole right side.
TEST_F(FigureShapesTest, StoredDataHasOneConcaveArc) {
    const Drawing d = figureOf(kCharts + "SYMBOLS.FLW");
    const Group& g = *d.group("B26");
    const Point at = corner(1, 25), centre{at.x + 105, at.y + 50};
    ASSERT_EQ(g.arcs.size(), 2u);
    int concave = 0;
    for (const Arc& arc : g.arcs) {
        const std::vector<Point> points = arcPoints(arc);
        const Point middle = points[points.size() / 2];
        const Point chord{(arc.from.x + arc.to.x) / 2, (arc.from.y + arc.to.y) / 2};
        const bool inward = std::hypot(middle.x - centre.x, middle.y - centre.y) <
                            std::hypot(chord.x - centre.x, chord.y - centre.y);
        concave += inward;
        if (inward) { // the right side, from the top corner to the bottom one
            EXPECT_NEAR(arc.from.x, at.x + 205, 0.1);
            EXPECT_NEAR(arc.to.x, at.x + 205, 0.1);
            EXPECT_NEAR(std::fabs(arc.to.y - arc.from.y), 80, 0.1);
        }
    }
    EXPECT_EQ(concave, 1);
}

// Loop limits clip two corners (the start its top ones, the end its bottom ones); manual
// input slopes across its whole top.
TEST_F(FigureShapesTest, LoopLimitsClipTwoCornersAndManualInputSlopesAcrossItsTop) {
    const Drawing d = figureOf(kCharts + "SYMBOLS.FLW");
    struct Corners {
        const char* cell;
        int column, row;
        bool topClipped, bottomClipped;
    };
    for (const Corners& c :
         {Corners{"E18", 4, 17, true, false}, Corners{"E22", 4, 21, false, true}}) {
        SCOPED_TRACE(c.cell);
        const Group& g = *d.group(c.cell);
        const Point at = corner(c.column, c.row);
        for (const double x : {at.x + 5, at.x + 205}) {
            EXPECT_EQ(distanceToStrokes(g, {x, at.y + 10}) > 5, c.topClipped);
            EXPECT_EQ(distanceToStrokes(g, {x, at.y + 90}) > 5, c.bottomClipped);
        }
        // Upright sides the full height between the clipped corners.
        EXPECT_LE(distanceToStrokes(g, {at.x + 5, at.y + 50}), 0.01);
    }
    const Group& manual = *d.group("B18");
    const Point at = corner(1, 17);
    for (double share = 0; share <= 1; share += 0.25) // one slope from the left edge to the right
        EXPECT_LE(distanceToStrokes(manual, {at.x + 5 + 200 * share, at.y + 30 - 20 * share}), 0.01)
            << share;
}

// Input/output: both slants parallel, of the same run.
TEST_F(FigureShapesTest, TheInputOutputSlantsAreParallel) {
    const Drawing d = figureOf(kCharts + "SYMBOLS.FLW");
    std::vector<double> runs;
    for (const Segment& s : d.group("E6")->strokes)
        if (std::fabs(s.x2 - s.x1) > 0.5 && std::fabs(s.y2 - s.y1) > 0.5)
            runs.push_back((s.x2 - s.x1) / (s.y2 - s.y1));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NEAR(runs[0], runs[1], 1e-6);
    EXPECT_NEAR(std::fabs(runs[0]) * 80, 40, 0.01);
}

// A chart whose flow runs left to right reads left to right: every head at the symbol
// it leads to, none at a corner, every edge from left to right or down.
TEST_F(FigureShapesTest, AChartLaidLeftToRightReadsLeftToRight) {
    clearChart();
    const char* rows[] = {"3:Start 9 1:Build 9 2:Tests_pass? 22", ". . . . 8:no 8:yes",
                          ". . . . 4:Report 18:Archive"};
    for (int r = 0; r < 3; ++r) {
        std::istringstream in(rows[r]);
        int column = 0;
        for (std::string item; in >> item; ++column) {
            if (item == ".") continue;
            const auto colon = item.find(':');
            std::string text = colon == std::string::npos ? "" : item.substr(colon + 1);
            std::replace(text.begin(), text.end(), '_', ' ');
            CellRecord* cell = allocateCellRecord();
            composeCell(*cell, std::stoi(item.substr(0, colon)), text);
            putCell(column, r, cell);
        }
    }
    const Drawing d = readFigure(chartFigure({"SIDEWAYS.FLW", FigureTheme::Light}));
    const FlowGraph graph = buildFlowGraph(chartGrid);
    ASSERT_EQ(graph.edges.size(), 4u);
    for (const FlowEdge& edge : graph.edges) {
        const FlowCell from = graph.nodes[std::size_t(edge.from)].cell;
        const FlowCell to = graph.nodes[std::size_t(edge.to)].cell;
        EXPECT_TRUE(to.column > from.column || (to.column == from.column && to.row > from.row))
            << flowCellName(from) << ">" << flowCellName(to);
    }
    ASSERT_EQ(d.heads.size(), 4u);
    for (const std::vector<double>& head : d.heads) {
        const HeadTip h = headTip(head, {0, 0});
        const Group* target = d.group(h.cell);
        ASSERT_NE(target, nullptr) << h.cell;
        EXPECT_NE(target->cls, "edge") << "a head at a line's piece in " << h.cell;
        EXPECT_LE(distanceAcross(*target, h.tip, h.way), 1.0) << h.cell;
    }
}

// An annotation's line is a comment's, dashed from the symbol it comments on to the
// annotation's bracket: its edge's group and the annotation's stub.
TEST_F(FigureShapesTest, AnAnnotationsLineIsDashedAllTheWay) {
    clearChart();
    const auto put = [](int column, int row, int symbol, const std::string& text) {
        CellRecord* cell = allocateCellRecord();
        composeCell(*cell, symbol, text);
        putCell(column, row, cell);
    };
    put(0, 0, 1, "Check the stock");
    put(1, 0, 29, "");
    put(2, 0, kAnnotationSymbol, "every morning");
    const Drawing d = readFigure(chartFigure({"NOTE.FLW", FigureTheme::Light}));
    ASSERT_NE(d.group("A1-C1"), nullptr);
    EXPECT_EQ(d.group("A1-C1")->cls, "edge comment");
    EXPECT_NE(d.svg.find(".comment path,path.comment{stroke-dasharray:"), std::string::npos);
    const std::string annotation = d.svg.substr(d.svg.find("<g id=\"C1\""));
    EXPECT_NE(annotation.substr(0, annotation.find("</g>")).find("<path class=\"comment\""),
              std::string::npos);
    EXPECT_LE(distanceToStrokes(*d.group("C1"), {460, 70}), 0.01); // from the border
    EXPECT_LE(distanceToStrokes(*d.group("C1"), {514, 70}), 0.01); // to the bracket
    // To the exports it is a comment too: a dotted line without a head.
    EXPECT_NE(mermaidFlowchart().find("    A1 -.- C1\n"), std::string::npos) << mermaidFlowchart();
    EXPECT_NE(dotGraph("NOTE").find("\"A1\" -> \"C1\" [style=dotted, arrowhead=none];"),
              std::string::npos);
}

} // namespace
