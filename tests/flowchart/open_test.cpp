#include "files/chart_file_fixture.h"

#include "chart/cell_composition.h"
#include "chart/flow_graph.h"
#include "chart/modified.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "flowchart/import.h"
#include "services/messages.h"
#include "services/status_line.h"

namespace {

class FlowchartOpenTest : public ChartFileFixture {
  protected:
    void openWith(const std::string& argument, std::initializer_list<KeyCode> then = {}) {
        useShippedData();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start(then);
        EXPECT_EQ(run({argument}), kInputEnded);
    }
};

constexpr const char* kDescription = "flowchart TD\nA([Start]) --> B[Work]\n";

TEST_F(FlowchartOpenTest, ADescriptionOpensLaidOutUnsavedUnderItsChartName) {
    writeFile("flow.mmd", kDescription);
    openWith("flow.mmd");
    EXPECT_EQ(currentFileName, "FLOW.FLW");
    EXPECT_EQ(savePath, dir + "/FLOW.FLW");
    EXPECT_EQ(chartModified, 1);
    // In the middle column, the two symbols stacked port to port.
    ASSERT_NE(cellAt(2, 0), nullptr);
    EXPECT_EQ(cellAt(2, 0)->symbol, 3);
    EXPECT_EQ(typedFieldText(*cellAt(2, 0)), "     Start"); // centred in its 16 places
    ASSERT_NE(cellAt(2, 1), nullptr);
    EXPECT_EQ(typedFieldText(*cellAt(2, 1)), "       Work");
    EXPECT_FALSE(std::filesystem::exists("FLOW.FLW")) << "nothing is written until a save";
    // The chart is drawn: C1's terminator on the screen's first lines.
    EXPECT_NE(text(1, 1, 80).find("  .-------+--------.  "), std::string::npos) << text(1, 1, 80);
    EXPECT_NE(text(2, 1, 80).find(" /      Start       \\ "), std::string::npos);
}

TEST_F(FlowchartOpenTest, ItUndoesLikeAnyChart) {
    writeFile("flow.mmd", kDescription);
    // A process placed in B1, then taken back: the laid-out chart as it was.
    openWith("flow.mmd", {key::Right, '1', key::AltU});
    EXPECT_EQ(cellAt(1, 0), nullptr);
    ASSERT_NE(cellAt(2, 0), nullptr);
    EXPECT_EQ(cellAt(2, 0)->symbol, 3);
    EXPECT_EQ(buildFlowGraph(chartGrid).edges.size(), 1u);
    EXPECT_EQ(chartModified, 1) << "undo goes back to the laid-out chart, which is not saved";
}

TEST_F(FlowchartOpenTest, AChartOfTheSameNameIsNeverReplaced) {
    writeFile("flow.mmd", kDescription);
    writeFile("FLOW.FLW", fileRecord(1, "kept", 0, 0));
    openWith("flow.mmd");
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    ASSERT_NE(cellAt(2, 0), nullptr);
    EXPECT_EQ(cellAt(2, 0)->symbol, 3);
    EXPECT_EQ(readFile("FLOW.FLW"), fileRecord(1, "kept", 0, 0));
}

TEST(FlowchartNames, ADescriptionAndItsChart) {
    const struct {
        const char* argument;
        bool description;
        const char* chart;
    } cases[] = {
        {"flow.mmd", true, "FLOW.FLW"},
        {"FLOW.MMD", true, "FLOW.FLW"},
        {"a/b.c/flow.Mmd", true, "a/b.c/FLOW.FLW"},
        {"flow", false, "FLOW.FLW"},
        {"notes.txt", false, "NOTES.FLW"},
        {".mmd", false, ".MMD.FLW"},
        {"dir/.mmd", false, "dir/.MMD.FLW"},
        {"plan.flw", false, "PLAN.FLW"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFlowchartDescription(c.argument), c.description) << c.argument;
        EXPECT_EQ(chartNameForDescription(c.argument), c.chart) << c.argument;
    }
}

TEST_F(FlowchartOpenTest, ALongNameOpensUnnamed) {
    writeFile("longer name.mmd", kDescription);
    openWith("longer name.mmd");
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    ASSERT_NE(cellAt(2, 0), nullptr);
    EXPECT_EQ(cellAt(2, 0)->symbol, 3);
    EXPECT_EQ(chartModified, 1);
}

TEST_F(FlowchartOpenTest, ADescriptionThatCannotBeReadLeavesAnEmptyUnnamedChart) {
    writeFile("broken.mmd", "flowchart TD\nA[open --> B\n");
    openWith("broken.mmd", {key::Enter});
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    EXPECT_EQ(cellAt(0, 0), nullptr);
    bool shown = false;
    for (const std::string& line : keys.bottomLines)
        shown = shown || line.rfind(messageText(msg::CannotAccessFile), 0) == 0;
    EXPECT_TRUE(shown);
}

} // namespace
