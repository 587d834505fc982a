#include "editing/editing_fixture.h"
#include "testing/probes.h"
#include "testing/record_pool_limits.h"

#include "chart/modified.h"
#include "editing/transfer_mode.h"
#include "os/record_pool.h"
#include "ui/help_pages.h"

#include <cstring>

namespace {

using Keys = std::vector<KeyCode>;

class TransferTest : public EditingTest {
  protected:
    // A mark in the chart area outside the cells used here, gone once the chart is redrawn.
    static void scribble() { console.cells[20][50].ch = '#'; }
    static bool scribbleStands() { return ch(51, 21) == '#'; }
    static bool sameScreen(const Console& before) { return before.cells == console.cells; }
};

TEST_F(TransferTest, CopyFillsTheTargetWithAByteCopyAndRedrawsOnlyIt) {
    CellRecord* source = putText("A1", "copied text", 5);
    source->column = 4; // stale position words travel with the copy
    source->row = 70;
    drawChart();
    press({key::AltC});
    EXPECT_EQ(marker(), "A1 Copy ");
    EXPECT_EQ(chartModified, 0); // marking changes nothing
    press({key::Right, key::Down});
    EXPECT_EQ(marker(), "B2 Copy ");
    scribble();

    press({key::Enter});
    const CellRecord* copy = cellAt(1, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(std::memcmp(copy, source, sizeof(CellRecord)), 0);
    EXPECT_EQ(cellAt(0, 0), source); // the source keeps its cell
    EXPECT_EQ(osRecordsInUse(), 2);
    EXPECT_EQ(text(7, 23, 44), "copied text           ");
    EXPECT_EQ(marker(), "B2      ");
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    EXPECT_EQ(chartModified, 1);
    EXPECT_TRUE(scribbleStands()); // nothing but the target was drawn
    EXPECT_EQ(console.window, currentCellRect());

    // A second copy needs Alt+C again: Enter alone does nothing now.
    press({key::Right});
    const Console before = console;
    press({key::Enter});
    EXPECT_TRUE(sameScreen(before));
    EXPECT_EQ(cellAt(2, 1), nullptr);
}

TEST_F(TransferTest, MoveHandsTheCellOverAndRedrawsTheChart) {
    putText("A1", "moved text", 7);
    drawChart();
    press({key::AltM, key::Right, key::Right, key::Down, key::Down});
    EXPECT_EQ(marker(), "C3 Move ");
    scribble();
    press({key::Enter});
    EXPECT_EQ(cellAt(0, 0), nullptr);
    ASSERT_NE(cellAt(2, 2), nullptr); // the cell now lives in slot C3
    EXPECT_STREQ(cellAt(2, 2)->text, "moved text");
    EXPECT_EQ(cellAt(2, 2)->symbol, 7);
    EXPECT_EQ(osRecordsInUse(), 1);
    EXPECT_EQ(listing(), "C3:moved text");
    EXPECT_EQ(text(1, 1, 22), std::string(22, ' ')); // the source shows empty
    EXPECT_EQ(text(13, 45, 66), "moved text            ");
    EXPECT_EQ(marker(), "C3      ");
    EXPECT_FALSE(scribbleStands()); // the whole chart area was redrawn
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    EXPECT_EQ(chartModified, 1);
}

TEST_F(TransferTest, RefusedTargetsKeepTheTransferPending) {
    putText("A1", "source");
    putText("B1", "occupied");
    drawChart();
    press({key::AltM, key::Enter, ' '}); // on the source itself: it is occupied
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::OnlyEmptyCells});
    EXPECT_EQ(chartModified, 1); // every Enter with a transfer pending
    EXPECT_EQ(transferMode.mode, kMove);
    EXPECT_EQ(marker(), "A1 Move ");
    EXPECT_EQ(helpPageSeenDuring({key::F1, key::Esc}), helpPage::TransferPending);

    press({key::Right, key::Enter, ' '});
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::OnlyEmptyCells});
    EXPECT_STREQ(cellAt(1, 0)->text, "occupied");

    // No memory for the target's record.
    chartModified = 0;
    osLimitAllocations(0);
    press({key::Right, key::Enter, ' '});
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::NoRoomForCells});
    EXPECT_EQ(cellAt(2, 0), nullptr);
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(transferMode.mode, kMove);
    EXPECT_EQ(marker(), "C1 Move ");
    EXPECT_EQ(listing(), "A1:source B1:occupied");

    // Once memory is back the same transfer completes.
    osLimitAllocations(-1);
    press({key::Enter});
    EXPECT_TRUE(messagesShown().empty());
    EXPECT_EQ(listing(), "B1:occupied C1:source");
    EXPECT_EQ(helpPageSeenDuring({key::F1, key::Esc}), helpPage::Chart);
}

TEST_F(TransferTest, ASourceEmptiedMeanwhileEndsTheTransferWithoutFillingTheTarget) {
    putText("A1", "gone");
    drawChart();
    press({key::AltC, key::Del}); // Del on the source keeps the transfer pending
    EXPECT_EQ(transferMode.mode, kCopy);
    EXPECT_EQ(marker(), "A1 Copy ");
    EXPECT_EQ(text(1, 1, 22), std::string(22, ' '));
    press({key::Right, key::Enter});
    EXPECT_EQ(cellAt(1, 0), nullptr);
    EXPECT_EQ(osRecordsInUse(), 0);
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    EXPECT_EQ(marker(), "B1      ");
    EXPECT_TRUE(messagesShown().empty());
}

TEST_F(TransferTest, TheSourceIsAPositionThatAShiftRefills) {
    putCells("A1 B1");
    press({key::AltC, key::AltD, 'c'}); // B1 moves into the source position A1
    EXPECT_EQ(marker(), "A1 Copy ");
    press({key::Down, key::Enter});
    EXPECT_EQ(listing(), "A1:B1 A2:B1");
}

TEST_F(TransferTest, MarkingNeedsAnOccupiedCellAndTheLastMarkWins) {
    putCells("B1 C1");
    const Console before = console;
    press({key::AltC, key::AltM}); // on the empty A1
    EXPECT_TRUE(sameScreen(before));
    EXPECT_EQ(marker(), "A1      ");
    EXPECT_EQ(transferMode.mode, kNoTransfer);

    press({key::Right, key::AltC, key::Right, key::AltM});
    EXPECT_EQ(transferMode.mode, kMove);
    EXPECT_EQ(transferMode.column, 2);
    EXPECT_EQ(transferMode.row, 0);
    EXPECT_EQ(marker(), "C1 Move ");

    // On an empty cell a pending transfer stays as it was.
    press({key::Down, key::AltC});
    EXPECT_EQ(transferMode.mode, kMove);
    EXPECT_EQ(transferMode.column, 2);
    EXPECT_EQ(marker(), "C2 Move ");
    EXPECT_EQ(chartModified, 0);
}

TEST_F(TransferTest, EnterAndEscWithNothingPendingChangeNothing) {
    putCells("A1");
    const Console before = console;
    press({key::Enter, key::Esc});
    EXPECT_TRUE(sameScreen(before));
    EXPECT_EQ(chartModified, 0);
    EXPECT_EQ(listing(), "A1:A1");
}

TEST_F(TransferTest, EscCancelsAndHelpFollowsTheMode) {
    putCells("A1");
    press({key::AltM});
    EXPECT_EQ(helpPageSeenDuring({key::F1, key::Esc}), helpPage::TransferPending);
    EXPECT_EQ(marker(), "A1 Move "); // the help's Esc is not the chart's
    press({key::Esc});
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    EXPECT_EQ(marker(), "A1      ");
    EXPECT_EQ(helpPageSeenDuring({key::F1, key::Esc}), helpPage::Chart);
    press({key::Right, key::Enter});
    EXPECT_EQ(listing(), "A1:A1");
    EXPECT_EQ(chartModified, 0);
}

TEST_F(TransferTest, DelClearsAnOccupiedCellOnly) {
    putCells("B1");
    const Console before = console;
    press({key::Del});
    EXPECT_TRUE(sameScreen(before));
    EXPECT_EQ(chartModified, 0);

    press({key::Right, key::AltM, key::Del});
    EXPECT_EQ(cellAt(1, 0), nullptr);
    EXPECT_EQ(osRecordsInUse(), 0);
    EXPECT_EQ(text(1, 23, 44), std::string(22, ' '));
    EXPECT_EQ(marker(), "B1 Move ");
    EXPECT_EQ(currentAttribute(), 0x07);
    EXPECT_EQ(chartModified, 1);
}

} // namespace
