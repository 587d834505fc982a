#include "chart/flow_fixture.h"

#include "chart/history.h"
#include "editing/transfer_mode.h"
#include "services/settings.h"
#include "testing/record_pool_limits.h"

namespace {

using Keys = std::vector<KeyCode>;

TEST_F(FlowTest, ShiftArrowMovesABoxWithItsLinesInOneStep) {
    // A decision above a box, the box on to another below; and a box beside the line
    // below that merges into it. Shift+Right on the middle box.
    drawRows({"2 . .", "19 . .", "8 . .", "1 . .", "19:done . .", "8 . .", "1 . ."});
    const std::string before = chartBytes();
    startHistory();
    cursorTo("A4");
    press({key::ShiftRight});
    EXPECT_EQ(cursorName(), "B4");
    EXPECT_EQ(edges(), "A1>B4 B4>A7'done'");
    EXPECT_EQ(cells(), "A1:2 B1:22 B2:19 B3:8 A4:21 B4:1 A5:19 A6:8 A7:1");
    EXPECT_TRUE(messagesShown().empty());
    EXPECT_EQ(undoableSteps(), 1);
    press({key::AltU});
    EXPECT_EQ(chartBytes(), before);
    // Into a cell of its own line.
    cursorTo("A4");
    press({key::ShiftDown});
    EXPECT_EQ(cursorName(), "A5");
    EXPECT_EQ(edges(), "A1>A5 A5>A7'done'");
    EXPECT_EQ(cells(), "A1:2 A2:19 A3:19 A4:8 A5:1 A6:8 A7:1");
}

TEST_F(FlowTest, ShiftArrowKeepsAMergeJoined) {
    drawRows({"1 . .", "19 . 1", "25 29 24", "19 . .", "8 . .", "1 . ."});
    cursorTo("C2");
    press({key::ShiftUp});
    EXPECT_EQ(edges(), "A1>A6 C1>A6");
    EXPECT_EQ(cells(), "A1:1 C1:1 A2:19 C2:19 A3:25 B3:29 C3:24 A4:19 A5:8 A6:1");
}

TEST_F(FlowTest, ShiftArrowRefusesAFullCellAndKeepsALineThatCannotBeLaid) {
    drawRows({"1 1", "8 .", "1 ."});
    const std::string before = chartBytes();
    cursorTo("A1");
    press({key::ShiftRight}); // B1 holds a box
    EXPECT_EQ(chartBytes(), before);
    EXPECT_EQ(cursorName(), "A1");
    press({key::ShiftDown}); // the arrow is its own line, but the box below is in the way
    EXPECT_EQ(cursorName(), "A2");
    EXPECT_EQ(edges(), "A2>A3");
    // Side by side with the box its line came from: that line cannot be laid again.
    freshChart();
    drawRows({"1 29 9 1"});
    cursorTo("D1");
    press({key::ShiftLeft, key::ShiftLeft});
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::NoWayForLine});
    EXPECT_EQ(cells(), "A1:1 B1:1");
    // Short of records the line stays as it was.
    freshChart();
    drawRows({"1", "19", "19", "8", "1"});
    cursorTo("A5");
    osLimitAllocations(0);
    press({key::ShiftRight});
    osLimitAllocations(-1);
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::NoWayForLine});
    EXPECT_EQ(cells(), "A1:1 A2:19 A3:19 A4:8 B5:1");
}

TEST_F(FlowTest, WithTheSettingOnMoveInsertAndDeleteKeepLinesJoined) {
    drawRows({"2 .", "19 .", "8 .", "1 ."});
    const std::string drawn = chartBytes();
    // Off, as always: a row inserted across the line cuts it.
    cursorTo("A2");
    press({key::AltI, 'R'});
    EXPECT_EQ(edges(), "");
    press({key::AltU});
    ASSERT_EQ(chartBytes(), drawn);
    settings.followLines = true;
    press({key::AltI, 'R'});
    EXPECT_EQ(cells(), "A1:2 A2:19 A3:19 A4:8 A5:1");
    EXPECT_EQ(undoableSteps(), 1);
    // A deleted row that held the arrow: the arrow moves to the piece before it.
    cursorTo("A4");
    press({key::AltD, 'R'});
    EXPECT_EQ(cells(), "A1:2 A2:19 A3:8 A4:1");
    EXPECT_EQ(edges(), "A1>A4");
    // Alt+M: the box's line follows it.
    cursorTo("A4");
    press({key::AltM, key::Right, key::Right, key::Enter});
    EXPECT_EQ(edges(), "A1>C4");
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    settings.followLines = false;
}

} // namespace

namespace {

TEST_F(FlowTest, ALineToAnEmptyCellGoesOnLeadingThere) {
    // A box whose line ends with its arrow before the empty A4, ready for a symbol.
    drawRows({"1", "19:next", "8", "."});
    cursorTo("A1");
    press({key::ShiftRight});
    EXPECT_EQ(cells(), "A1:21 B1:1 A2:19 A3:8");
    EXPECT_TRUE(messagesShown().empty());
    EXPECT_EQ(typedFieldText(*cellAt(0, 0)), "next");
    // Down along its own line, one cell at a time, to the cell before the one it led to.
    freshChart();
    drawRows({"1 .", "23 22", ". 8", ". ."});
    cursorTo("A1");
    press({key::ShiftRight});
    EXPECT_EQ(cells(), "B1:1 B2:19 B3:8");
    press({key::ShiftDown, key::ShiftDown});
    EXPECT_EQ(cells(), "B3:1");
    // Moved into the empty cell its line led to, the line leads into it.
    freshChart();
    drawRows({"1 22", ". 24"});
    cursorTo("A1");
    press({key::ShiftDown});
    EXPECT_TRUE(messagesShown().empty());
    EXPECT_EQ(cells(), "B1:22 A2:1 B2:24");
}

} // namespace
