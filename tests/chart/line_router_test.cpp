/*
 * Lays lines between cells of small charts and compares the whole chart afterwards, so a piece too
 * many or a changed neighbour shows as well as a missing one. Routes go through layLine in one
 * call; planLine, commitLine and takeBackLine are then checked as separate steps that share one
 * plan. The last test draws on the program's own chart, with allocations limited.
 */
#include "chart/flow_fixture.h"
#include "testing/record_pool_limits.h"

#include "chart/line_router.h"

namespace {

struct RouteCase {
    const char* what;
    std::vector<std::string> rows;
    const char* from;
    const char* to;
    LineOutcome outcome;
    const char* cells; // the chart afterwards, "cell:symbol" row by row
};

class RouterTest : public ChartValueTest {};

// From A1 to C4 in the second case, going along the row or down the column both take one bend and
// four cells, so that case fixes how the tie is settled: B1, C1, C2, C3.
TEST_F(RouterTest, RoutesWithTheFewestBendsThenCells) {
    const RouteCase cases[] = {
        {"straight down with the arrow before the box",
         {"2", ".", ".", "1"},
         "A1",
         "A4",
         LineOutcome::Laid,
         "A1:2 A2:19 A3:8 A4:1"},
        {"along the row first, then down",
         {"2 . .", ". . .", ". . .", ". . 1"},
         "A1",
         "C4",
         LineOutcome::Laid,
         "A1:2 B1:29 C1:22 C2:19 C3:8 C4:1"},
        {"a loop back up into the box above: one line",
         {". 1 .", ". 8 .", ". 2 ."},
         "B3",
         "B1",
         LineOutcome::Laid,
         "B1:1 C1:10 D1:22 B2:8 D2:19 B3:2 C3:29 D3:24"},
        {"around a symbol in the way",
         {"2", ".", "1", ".", "1"},
         "A1",
         "A5",
         LineOutcome::Laid,
         "A1:2 B1:29 C1:22 C2:19 A3:1 C3:19 C4:19 A5:1 B5:10 C5:24"},
        {"never across another line",
         {". 1 .", "1 19 1", ". 8 .", ". 1 ."},
         "A2",
         "C2",
         LineOutcome::Laid,
         "B1:1 A2:1 B2:19 C2:1 A3:19 B3:8 C3:11 A4:19 B4:1 C4:19 A5:23 B5:29 C5:24"},
        {"into an empty cell: the arrow before it",
         {"2", ".", ".", "."},
         "A1",
         "A4",
         LineOutcome::Laid,
         "A1:2 A2:19 A3:8"},
        {"onto a line: a tee without an arrow",
         {"2 . .", "19 . 1", "19 . .", "8 . .", "1 . ."},
         "C2",
         "A3",
         LineOutcome::Laid,
         "A1:2 A2:19 C2:1 A3:25 B3:29 C3:24 A4:8 A5:1"},
        {"onto an arrow: joined on the cell before it",
         {"2 . .", "19 . .", "8 . 1", "1 . ."},
         "C3",
         "A3",
         LineOutcome::Laid,
         "A1:2 A2:25 B2:29 C2:22 A3:8 C3:1 A4:1"},
        {"onto a corner placed by hand: through its loose end",
         {"1", ".", ".", "24"},
         "A1",
         "A4",
         LineOutcome::Laid,
         "A1:1 A2:19 A3:19 A4:24"},
        {"no way out", {"1 1", "1 ."}, "A1", "B2", LineOutcome::NoWay, "A1:1 B1:1 A2:1"},
        {"neighbours", {"1", "1"}, "A1", "A2", LineOutcome::NothingToLay, "A1:1 A2:1"},
        {"the same line again",
         {"1", "8", "1"},
         "A1",
         "A3",
         LineOutcome::NothingToLay,
         "A1:1 A2:8 A3:1"},
    };
    for (const RouteCase& c : cases) {
        SCOPED_TRACE(c.what);
        draw(c.rows);
        const CellName from = cellNamed(c.from), to = cellNamed(c.to);
        EXPECT_EQ(layLine(chart(), {from.column, from.row}, {to.column, to.row}), c.outcome);
        // Checked for the refusals too: after NoWay or NothingToLay the list must be the chart as
        // drawn.
        EXPECT_EQ(cells(), c.cells);
    }
}

TEST_F(RouterTest, ALabelIsTypedOnTheFirstPieceAndKeptWhereAPieceChanges) {
    draw({"2 . .", "19:go . 1", "19 . .", "8 . .", "1 . ."});
    // Cells are column first, both from 0: the line runs from C2 to A2, the vertical line that
    // already carries "go".
    ASSERT_EQ(layLine(chart(), {2, 1}, {0, 1}, "back"), LineOutcome::Laid);
    EXPECT_EQ(cells(), "A1:2 A2:25 B2:29 C2:1 A3:19 A4:8 A5:1");
    // A2 changes from symbol 19 to the tee 25, so its text has to survive the change of symbol;
    // the new label goes on B2, the first cell the line fills.
    EXPECT_EQ(typedFieldText(*cellAt(chart(), {0, 1})), "go");
    EXPECT_EQ(typedFieldText(*cellAt(chart(), {1, 1})), "back");
    // "go" stands beside the decision's line through the tee, not on the branch joining it.
    EXPECT_EQ(edges(), "A1>A5'go' C2>A5'back'");
}

// Every slot, occupied or not, with all 128 bytes of its record.
std::string bytesOf(const ChartGrid& chart) {
    // The mark before each slot tells an empty one from an occupied one, and the raw record shows
    // changes that cells() would miss, such as a lost label.
    std::string out;
    forEachCell([&](FlowCell c) {
        const CellRecord* r = cellAt(chart, c);
        out += r ? '1' : '0';
        if (r) out.append(reinterpret_cast<const char*>(r), sizeof *r);
    });
    return out;
}

TEST_F(RouterTest, APlannedLineIsLaidAndTakenBackByteForByte) {
    // Onto a line: the tee it makes is a cell the line changes, beside those it fills.
    draw({"2 . .", "19:go . 1", "19 . .", "8 . .", "1 . ."});
    const std::string before = bytesOf(chart());
    LinePlan plan;
    ASSERT_EQ(planLine(chart(), {2, 1}, {0, 1}, "back", plan), LineOutcome::Laid);
    // Planning must leave the chart as it was; only the commit may change it.
    EXPECT_EQ(bytesOf(chart()), before);
    ASSERT_EQ(commitLine(chart(), plan), LineOutcome::Laid);
    EXPECT_EQ(cells(), "A1:2 A2:25 B2:29 C2:1 A3:19 A4:8 A5:1");
    // Taking back has to empty B2 and also give A2 its old symbol with "go" on it, so the plan
    // must stay unchanged between the commit and this call.
    takeBackLine(chart(), plan);
    EXPECT_EQ(bytesOf(chart()), before);
}

TEST_F(RouterTest, APlanAsksTheGraphGivenWhetherTheLineIsThere) {
    draw({"1", "8", "1"});
    // The graph has to describe the chart as it stands; here it holds the edge from A1 to A3,
    // which is the line asked for.
    const FlowGraph graph = buildFlowGraph(chart());
    LinePlan plan;
    EXPECT_EQ(planLine(chart(), {0, 0}, {0, 2}, {}, plan, &graph), LineOutcome::NothingToLay);
    // Without the graph it is taken to be new: a second line, around the first.
    EXPECT_EQ(planLine(chart(), {0, 0}, {0, 2}, {}, plan), LineOutcome::Laid);
}

TEST_F(FlowTest, ShortOfRecordsNothingIsLaid) {
    drawRows({"2", ".", ".", ".", "1"});
    // The straight line would fill A2, A3 and A4, three cells against the two allocations allowed.
    osLimitAllocations(2);
    EXPECT_EQ(layLine(chartGrid, {0, 0}, {0, 4}), LineOutcome::NoMemory);
    osLimitAllocations(-1);
    // Just the two boxes may remain: a line that runs short of records must leave no pieces
    // behind.
    EXPECT_EQ(cells(), "A1:2 A5:1");
}

} // namespace
