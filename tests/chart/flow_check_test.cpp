/*
 * Draws small charts from rows of cells and checks their flow problems by two routes: directly on
 * the program's chart, and through the command line on a file saved from that chart. A table pairs
 * each chart with the list expected of it, and the command must print the same list with the
 * file's name before each line. The exit status must be 1 where the list has lines and 0 where it
 * is empty.
 */
#include "chart/flow_check.h"

#include "chart/flow_fixture.h"
#include "files/chart_file.h"
#include "shell/command_line.h"

#include <fstream>

namespace {

// Keeps the order flowProblems gives, so the expected strings fix the order as well as the
// wording; a chart without problems gives an empty string.
std::string problemsOf(const ChartGrid& chart) {
    std::string out;
    for (const FlowProblem& p : flowProblems(chart, buildFlowGraph(chart)))
        out += flowCellName(p.cell) + ": " + p.what + "\n";
    return out;
}

// `quillow --check NAME` in-process: its exit status and what it wrote.
int runCheck(const std::string& name, std::string& printed) {
    const char* argv[] = {"quillow", "--check", name.c_str()};
    EditorOptions options;
    ::testing::internal::CaptureStdout();
    const int status = runCommandLine(3, argv, options);
    printed = ::testing::internal::GetCapturedStdout();
    return status;
}

struct CheckCase {
    const char* what;
    // Rows run from 1 down and items from column A: {"3:Start", "19"} puts symbol 3 on A1 and 19
    // on A2.
    std::vector<std::string> rows;
    const char* problems; // as problemsOf lists them
};

// One chart for each problem, and charts that have none.
const CheckCase kCases[] = {
    {"a line that leads nowhere",
     {"3:Start", "19"},
     "A1: a symbol with no way out\nA2: a line that leads nowhere\n"},
    {"an arrow that points at nothing",
     {"3:Start", "8"},
     "A1: a symbol with no way out\nA2: an arrow that points at nothing\n"},
    {"arrows both ways",
     {"3:Start", "8", "11", "3:End"},
     "A2: arrows that point both ways on one line\n"},
    {"a symbol no flow reaches",
     {"3:Start", "8", "3:End", ".", "1:Stray . 3:Also"},
     "A5: no flow reaches this symbol\nA5: a symbol with no way out\n"
     "C5: a symbol with no way out\n"},
    {"without a terminator, from what has no way in",
     {"1:First", "8", "1:Last"},
     "A3: a symbol with no way out\n"},
    {"a decision with one way out",
     {"3:Start", "8", "2:ok?", "8", "3:End"},
     "A3: a decision with one way out\n"},
    {"a way out without a label",
     {"3:Start .", "8 .", "2:ok? 29:yes 22", "8 . 8", "3:End . 3:Stop"},
     "A3: a way out to A5 without a label\n"},
    {"a second start into one flow",
     {"3:Start . 3:Again", "8 . 8", "1:Work 10 24", "8 .", "3:End ."},
     "C1: a second start into the flow that A3 is on\n"},
    {"two starts, two flows apart", {"3:Main . 3:Sub", "8 . 8", "3:End . 3:Back"}, ""},
    {"a connector without a partner", {"3:Start", "8", "7:A"}, "A3: connector A has no partner\n"},
    {"a connector pair", {"3:Start . 7:A", "8 . 8", "7:A . 3:End"}, ""},
};

class FlowCheckTest : public FlowTest {};

TEST_F(FlowCheckTest, EachProblemIsListedAtItsCellAndTheStatusSaysSo) {
    for (const CheckCase& c : kCases) {
        SCOPED_TRACE(c.what);
        freshChart();
        drawRows(c.rows);
        EXPECT_EQ(problemsOf(chartGrid), c.problems);
        writeFile("CASE.FLW", chartFileBytes());
        std::string printed;
        // The list's first character decides: an empty list starts with its closing null, so 0 is
        // expected, otherwise 1.
        EXPECT_EQ(runCheck("CASE.FLW", printed), *c.problems ? 1 : 0);
        // "A2: ..." becomes "CASE.FLW:A2: ...". An empty list runs the loop no times, so nothing
        // at all may be printed.
        std::string expected;
        std::istringstream lines(c.problems);
        for (std::string line; std::getline(lines, line);)
            expected += "CASE.FLW:" + line + "\n";
        EXPECT_EQ(printed, expected);
    }
}

TEST_F(FlowCheckTest, TheExamplesHaveNone) {
    for (const char* file : {"DECISION.FLW", "LOOP.FLW", "MERGE.FLW"}) {
        SCOPED_TRACE(file);
        std::string printed;
        EXPECT_EQ(runCheck(std::string(QUILLOW_EXAMPLES_DIR) + "/" + file, printed), 0);
        EXPECT_EQ(printed, "");
    }
}

// Status 1 is shared with a chart that has problems; the empty standard output tells the two
// apart.
TEST_F(FlowCheckTest, AChartThatCannotBeReadIsStatusOne) {
    std::string printed;
    EXPECT_EQ(runCheck("MISSING.FLW", printed), 1);
    EXPECT_EQ(printed, "");
}

} // namespace
