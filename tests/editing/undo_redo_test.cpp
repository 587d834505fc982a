/*
 * Presses editing keys on a chart, then checks that Alt+U takes the changes back step by step and
 * Alt+E brings them back in. A test usually places cells directly, calls startHistory() so that
 * this setup is no step, presses its keys and compares chart bytes or a listing before and after.
 * The tests also cover where the cursor lands, how chartModified follows the last save, what
 * happens when records run short, and when the oldest steps are dropped. Steps are recorded only
 * after the history's start, so the order of setup, startHistory() and keys matters.
 */
#include "editing/editing_fixture.h"
#include "files/chart_file_fixture.h"
#include "testing/fault_injection.h"
#include "testing/record_pool_limits.h"

#include "chart/history.h"
#include "chart/modified.h"
#include "editing/transfer_mode.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "os/record_pool.h"
#include "services/status_line.h"

#include <cerrno>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<KeyCode>;
// U takes one step back and E repeats one; with no step left, either leaves the chart as it is.
const KeyCode U = key::AltU, E = key::AltE;

// Round brackets choose the constructor that takes a count and a value; braces would ask for a
// list holding n and k themselves.
Keys times(int n, KeyCode k) {
    return Keys(static_cast<std::size_t>(n), k);
}

class UndoRedoTest : public EditingTest {
  protected:
    // The chart as Save writes it, through a name the file picker does not list.
    std::string savedBytes() {
        // A fatal ASSERT needs a void function, so a failed write is only recorded here and the
        // read below still runs.
        EXPECT_TRUE(writeChartFile("CHART.CMP"));
        return readFile("CHART.CMP");
    }
    // Puts every cell of rows first..last, each holding its name, as the new history's start.
    static void fillRows(int first, int last) {
        // Rows count from 1 as in cell names while slots count from 0, hence row - 1: fillRows(1,
        // 98) fills slots 0 to 97 and leaves row 99 empty.
        for (int row = first; row <= last; ++row)
            for (int column = 0; column < kChartColumns; ++column)
                putText(nameOf(column, row - 1), nameOf(column, row - 1), 1 + column);
        drawChart();
        // Started after the cells are in place, so undoing everything leads back to the filled
        // chart and not to an empty one.
        startHistory();
    }
};

struct EditSequence {
    const char* what;
    const char* cells; // each holds its own name
    Keys keys;         // from A1
    // The number of steps the keys must leave to undo; refused or dropped actions count as none.
    int steps;
};

const KeyCode Dn = key::Down, Rt = key::Right;

TEST_F(UndoRedoTest, EverySequenceUndoesToItsStartAndRedoesToItsEnd) {
    // The mixed case counts like this: '3' on A1, the move from B1 to B4, the inserted row that
    // pushes B4 down to B5, the text typed into the now empty B4, Alt+0, the deleted column and
    // '!' make 7, while Del adds nothing.
    const EditSequence cases[] = {
        {"a symbol over a box with text", "A1", {'2'}, 1},
        {"a symbol on an empty cell, then another over it", "", {'1', '8'}, 2},
        {"text typed and kept", "A1", Keys{key::AltT} + typed("Hello") + Keys{key::Enter}, 1},
        {"text on an empty cell: the block and its text", "",
         Keys{key::AltT} + typed("Hi") + Keys{key::Enter}, 1},
        {"text typed and dropped changes nothing", "A1",
         Keys{key::AltT} + typed("xx") + Keys{key::Esc}, 0},
        {"a copy", "A1", {key::AltC, Rt, Dn, key::Enter}, 1},
        {"a move: both cells", "A1 B2", {key::AltM, Dn, Dn, key::Enter}, 1},
        {"a refused copy is no step", "A1 B1", {key::AltC, Rt, key::Enter, key::Esc}, 0},
        {"Del on an occupied cell, then on an empty one", "A1", {key::Del, key::Del}, 1},
        {"insert a row: every shifted cell", "A1 B2 C3 F98", {Dn, key::AltI, 'r'}, 1},
        {"delete a column", "A1 B1 C5 F99", {key::AltD, 'c'}, 1},
        {"a refused insert is no step", "A99", {key::AltI, 'r', key::Esc}, 0},
        {"mixed", "A1 B1 C3",
         Keys{'3', Rt, key::AltM, Dn, Dn, Dn, key::Enter, key::AltI, 'R', key::Del, key::AltT} +
             typed("yes") + Keys{key::Enter, key::altDigit(0), key::AltD, 'c', '!'},
         7}, // Del finds B4 empty after the insert
    };
    for (const EditSequence& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        putCells(c.cells);
        startHistory();
        // The start is kept in two forms, the saved file and the bytes in memory, so a difference
        // that shows in only one of them is still caught.
        const std::string startFile = savedBytes();
        const std::string start = chartBytes();
        press(c.keys);
        EXPECT_EQ(undoableSteps(), c.steps);
        const std::string endFile = savedBytes();
        const std::string end = chartBytes();
        // One press more than there are steps: the extra one must leave the start untouched. For
        // the mixed case that is 8 presses for 7 steps, and the redo below does the same at the
        // other end.
        press(times(c.steps + 1, U));
        EXPECT_EQ(chartBytes(), start);
        EXPECT_EQ(savedBytes(), startFile);
        EXPECT_EQ(undoableSteps(), 0);
        press(times(c.steps + 1, E));
        EXPECT_EQ(chartBytes(), end);
        EXPECT_EQ(savedBytes(), endFile);
        // The refused cases do show a message while their own keys run, so this speaks for the
        // undo and redo presses that came after.
        EXPECT_TRUE(messagesShown().empty());
    }
}

TEST_F(UndoRedoTest, TheCursorGoesToTheFirstChangedCellInReadingOrder) {
    putCells("B2");
    startHistory();
    // The keys mark B2, walk to A5 and drop it there, then Ctrl+End takes the cursor away, so the
    // undo has to bring it back.
    press({key::Down, key::Right, key::AltM, key::Left, key::Down, key::Down, key::Down, key::Enter,
           key::CtrlEnd});
    ASSERT_EQ(listing(), "A5:B2");
    press({U});
    EXPECT_EQ(listing(), "B2:B2");
    EXPECT_EQ(cursorName(), "B2"); // row 2 comes before row 5
    // The view had moved down; coming back up, it puts the cursor's row, index 1, at the top.
    EXPECT_EQ(chartCursor.firstRow, 1);
    press({key::CtrlEnd, E});
    EXPECT_EQ(cursorName(), "B2");
    EXPECT_EQ(listing(), "A5:B2");

    // Within one row the leftmost: a move from A1 to C1 undone goes to A1.
    freshChart();
    putCells("A1");
    startHistory();
    // Home and Ctrl+Home bring the cursor to A1 before the mark, and the last Right leaves it on
    // D1, away from both changed cells.
    press({key::Home, key::CtrlHome, key::AltM, key::Right, key::Right, key::Enter, key::Right});
    ASSERT_EQ(listing(), "C1:A1");
    press({U});
    EXPECT_EQ(cursorName(), "A1");
}

TEST_F(UndoRedoTest, APendingCopyIsCancelledOnlyWhenThereIsAStep) {
    putCells("A1");
    startHistory();
    press({key::AltC, U});
    EXPECT_EQ(transferMode.mode, kCopy); // nothing to undo: nothing happens
    EXPECT_EQ(marker(), "A1 Copy ");
    // The '1' fills B1 and is a step, and Alt+C then marks B1. The undo has something to take back
    // now, so it empties B1 and ends the copy as well.
    press({key::Right, '1', key::AltC, U});
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    EXPECT_EQ(marker(), "B1      ");
    EXPECT_EQ(listing(), "A1:A1");
}

TEST_F(UndoRedoTest, ANewChangeAfterAnUndoDropsTheRedoSteps) {
    // The undo removes the '2' and leaves the cursor on B1, the cell it changed; the two Rights
    // below therefore reach D1, where the '3' becomes the new second step.
    press({'1', key::Right, '2', U});
    EXPECT_EQ(redoableSteps(), 1);
    press({key::Right, key::Right, '3'});
    EXPECT_EQ(redoableSteps(), 0);
    const std::string before = chartBytes();
    press({E});
    EXPECT_EQ(chartBytes(), before);
    EXPECT_EQ(cursorName(), "D1");
    // Two undos empty the chart: they take back the '3' on D1 and the '1' on A1, and the dropped
    // '2' never returns.
    press({U, U});
    EXPECT_EQ(occupiedSlots(), 0);
}

TEST_F(UndoRedoTest, ChartModifiedFollowsTheSavedPoint) {
    currentFileName = "PLAN.FLW";
    showStatusLine(currentFileName);
    // The file already has a name, so F2 needs no further keys. The saved point now lies after the
    // first step.
    press({'1', key::F2});
    ASSERT_EQ(chartModified, 0);
    press({key::Right, '2'});
    EXPECT_EQ(chartModified, 1);
    press({U});
    EXPECT_EQ(chartModified, 0); // back at the save
    press({U});
    EXPECT_EQ(chartModified, 1); // before the save
    press({E});
    EXPECT_EQ(chartModified, 0);
    press({E});
    EXPECT_EQ(chartModified, 1); // past the save
    // A failed save moves no saved point.
    osInjectFault(OsCall::Write, ENOSPC);
    press({key::F2, key::Enter});
    EXPECT_EQ(chartModified, 1);
    // The failed save left the saved point after the first step, so one undo from the second step
    // reaches it again.
    press({U});
    EXPECT_EQ(chartModified, 0);
    // The injected fault was used up by the failed save, so this F2 succeeds and moves the saved
    // point to the second step; the undo then leaves it and the redo returns to it.
    press({E, key::F2, U});
    EXPECT_EQ(chartModified, 1);
    press({E});
    EXPECT_EQ(chartModified, 0);

    // Text is compared, not only symbols: undoing a text change made before a save.
    press({key::AltT, 'x', key::Enter, key::F2});
    ASSERT_EQ(chartModified, 0);
    press({U});
    EXPECT_EQ(chartModified, 1);
}

TEST_F(UndoRedoTest, AfterALoadThatStoppedEarlyNoUndoIsBackAtASave) {
    writeFile("THREE.FLW", fileRecord(1, "start", 0, 0) + fileRecord(2, "more", 0, 1));
    osInjectFault(OsCall::Read, EACCES, "THREE", 1);
    press({key::F3, key::Enter, key::Enter});
    osClearFaults();
    ASSERT_EQ(currentFileName, kUnnamedChart);
    ASSERT_EQ(chartModified, 1);
    // The undo returns to the history's start, yet after a broken load that start is no saved
    // state, so the flag must stay set.
    press({key::Right, '1', U});
    EXPECT_EQ(chartModified, 1); // no file holds the part that was read
}

TEST_F(UndoRedoTest, InsertOnAFullChartIsUndoneCellForCellWithoutNewRecords) {
    // Row 99 stays free, which gives the insert at the top room to push rows 1 to 98 down by one.
    fillRows(1, 98);
    const std::string start = chartBytes();
    press({key::AltI, 'r'});
    // The listing runs down column A first, so its first 11 characters show A1 and A2 each moved
    // one row down.
    ASSERT_EQ(listing().substr(0, 11), "A2:A1 A3:A2");
    ASSERT_EQ(undoableSteps(), 1);
    const std::string end = chartBytes();
    // The undo empties row 99 as it fills row 1: it needs no record of the pool.
    osLimitAllocations(0);
    press({U});
    EXPECT_EQ(chartBytes(), start);
    EXPECT_EQ(osRecordsInUse(), 98 * kChartColumns);
    // The limit still holds for the redo, which fills row 99 while it empties row 1.
    press({E});
    EXPECT_EQ(chartBytes(), end);
    EXPECT_TRUE(messagesShown().empty());
}

TEST_F(UndoRedoTest, AnUndoShortOfRecordsChangesNothing) {
    putCells("A1 B1");
    startHistory();
    press({key::Del, key::Right, key::Del});
    osLimitAllocations(0);
    const std::string before = chartBytes();
    // Both cells were deleted, so bringing B1 back needs a record that the pool refuses; Enter
    // answers the message.
    press({U, key::Enter});
    EXPECT_EQ(chartBytes(), before);
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::NoRoomForCells});
    osLimitAllocations(-1);
    // The refused undo kept its step, so two undos are still there to restore both cells.
    press({U, U});
    EXPECT_EQ(listing(), "A1:A1 B1:B1");
}

TEST_F(UndoRedoTest, AMergeIsOneStepAndLoadStartsANewHistory) {
    writeFile("PART.FLW", fileRecord(1, "new A2", 0, 0) + fileRecord(2, "new B3", 1, 1));
    putCells("A1 A2 C3");
    startHistory();
    const std::string start = chartBytes();
    // The merge places the file's cells relative to the cursor: with it on A2, the record for
    // column 0, row 0 replaces A2 and the one for 1, 1 lands on B3. The load further down uses the
    // stored positions, A1 and B2.
    press({key::Down, key::F7, key::Enter});
    ASSERT_EQ(listing(), "A1:A1 A2:new A2 B3:new B3 C3:C3");
    EXPECT_EQ(undoableSteps(), 1);
    press({U});
    EXPECT_EQ(chartBytes(), start);
    EXPECT_EQ(cursorName(), "A2");
    press({E});
    EXPECT_EQ(listing(), "A1:A1 A2:new A2 B3:new B3 C3:C3");
    press({U, key::F3, 'n', key::Enter});
    EXPECT_EQ(listing(), "A1:new A2 B2:new B3");
    EXPECT_EQ(undoableSteps() + redoableSteps(), 0);
    press({'1', key::F4, 'n', U});
    EXPECT_EQ(occupiedSlots(), 0);
    EXPECT_EQ(undoableSteps() + redoableSteps(), 0);
}

TEST_F(UndoRedoTest, TheHistoryKeepsAThousandStepsAndDropsTheOldestForRoom) {
    // The symbols alternate so that each press really changes the cell.
    Keys k;
    for (int i = 0; i < 1200; ++i)
        k.push_back(i % 2 ? '1' : '2');
    press(k);
    EXPECT_EQ(undoableSteps(), 1200);
    EXPECT_FALSE(historyTrimmed());

    // A row inserted or deleted is a small step: 1,200 of them on a chart of 97 full
    // rows are all kept, and undone they give back every byte.
    freshChart();
    fillRows(1, 97);
    press({key::Down, key::Down});
    const std::string start = chartBytes();
    // Four steps a round, 300 rounds, 1,200 steps. In the first round the insert opens an empty
    // row 3, one delete closes it, the next removes the old row 3 and the last insert leaves an
    // empty row there. Two free rows at the bottom keep the inserts from being refused.
    Keys shifts;
    for (int i = 0; i < 300; ++i)
        shifts = shifts + Keys{key::AltI, 'r', key::AltD, 'r', key::AltD, 'r', key::AltI, 'r'};
    press(shifts);
    const std::string end = chartBytes();
    EXPECT_EQ(undoableSteps(), 1200);
    EXPECT_FALSE(historyTrimmed());
    press(times(1200, U));
    EXPECT_EQ(chartBytes(), start);
    press(times(1200, E));
    EXPECT_EQ(chartBytes(), end);

    // Steps that change every cell fill the history: the oldest go.
    freshChart();
    std::string one, other;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row) {
            one += fileRecord(1, "one", column, row);
            other += fileRecord(2, "other", column, row);
        }
    writeFile("ONE.FLW", one);
    writeFile("OTHER.FLW", other);
    // Both files fill the whole chart, so each of the 300 merges changes all cells. F7 with Enter
    // takes the first file listed, ONE, and a Down before Enter takes OTHER.
    Keys merges;
    for (int i = 0; i < 150; ++i)
        merges = merges + Keys{key::F7, key::Enter, key::F7, key::Down, key::Enter};
    press(merges);
    EXPECT_TRUE(historyTrimmed());
    const int kept = undoableSteps();
    EXPECT_LT(kept, 300);
    EXPECT_GT(kept, 100);
    press(times(kept + 1, U));
    EXPECT_EQ(undoableSteps(), 0);
    // Odd merges bring ONE and even ones OTHER, and undoing the kept steps leaves the chart as
    // merge 300 - kept left it. With 200 kept that is merge 100, so "other"; with 151 it is merge
    // 149, so "one".
    EXPECT_EQ(std::string(cellAt(0, 0)->text), kept % 2 == 0 ? "other" : "one");
}

TEST_F(UndoRedoTest, TheHistoryHoldsExactlyItsStepsAndItsCells) {
    // As many one-cell steps as the limit are all kept; one more drops only the first.
    const int stepLimit = historyStepLimit();
    Keys symbols;
    for (int i = 0; i < stepLimit; ++i)
        symbols.push_back(i % 2 ? '1' : '2');
    // The first step is pressed alone so that its result can be kept: once that step is dropped,
    // this is the furthest back an undo can go.
    press({symbols[0]});
    const std::string afterFirst = chartBytes();
    press(Keys(symbols.begin() + 1, symbols.end()));
    EXPECT_EQ(undoableSteps(), stepLimit);
    EXPECT_FALSE(historyTrimmed());
    // For this to be a change the cell must hold '1', which an even step limit gives: the last
    // index is then odd.
    press({'2'});
    EXPECT_EQ(undoableSteps(), stepLimit);
    EXPECT_TRUE(historyTrimmed());
    press(times(stepLimit + 1, U));
    EXPECT_EQ(undoableSteps(), 0);
    EXPECT_EQ(chartBytes(), afterFirst);

    // Merges that change every cell, then one-cell steps, exactly fill the cell memory:
    // nothing is dropped until one cell more, which drops the oldest merge.
    freshChart();
    std::string one, other;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row) {
            one += fileRecord(1, "one", column, row);
            other += fileRecord(2, "other", column, row);
        }
    writeFile("ONE.FLW", one);
    writeFile("OTHER.FLW", other);
    const std::size_t chartCells = kChartColumns * kChartRows;
    // Whole-chart merges use up most of the cell memory and one-cell steps take the remainder.
    // With 600 cells a chart and a limit of 2,000, for example, that would be 3 merges and 200
    // single steps.
    const int merges = static_cast<int>(historyCellLimit() / chartCells);
    const int singles = static_cast<int>(historyCellLimit() % chartCells);
    // The step limit must stay out of reach, or it would drop steps before the cell memory is
    // full.
    ASSERT_LT(merges + singles, stepLimit);
    press({key::F7, key::Enter});
    const std::string afterFirstMerge = chartBytes();
    Keys fill;
    // Counts from 1 because the first merge, ONE, is already done; odd turns take OTHER, so no
    // merge repeats the file before it.
    for (int i = 1; i < merges; ++i)
        fill = fill + (i % 2 ? Keys{key::F7, key::Down, key::Enter} : Keys{key::F7, key::Enter});
    for (int i = 0; i < singles; ++i)
        fill.push_back(i % 2 ? '4' : '3');
    press(fill);
    EXPECT_EQ(undoableSteps(), merges + singles);
    EXPECT_FALSE(historyTrimmed());
    // Continues the alternation: after 5 single steps the last was '3', so '4' is pressed and the
    // cell changes.
    press({static_cast<KeyCode>(singles % 2 ? '4' : '3')});
    // The count is unchanged because one merge went out as one single step came in.
    EXPECT_EQ(undoableSteps(), merges + singles);
    EXPECT_TRUE(historyTrimmed());
    press(times(merges + singles + 1, U));
    EXPECT_EQ(chartBytes(), afterFirstMerge);
}

} // namespace
