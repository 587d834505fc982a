/*
 * Draws small flow charts from rows of text, presses editing keys and checks that the lines still
 * join the symbols they joined before. Two tables drive most of it: one for Shift+arrow moves, one
 * for inserting, deleting, moving and copying with settings.followLines on. Each case starts from
 * a fresh chart, keeps its bytes, starts the history and only then presses the keys, so that
 * undoing can be compared with the chart as drawn. The remaining tests cover single steps with
 * undo and redo, a lack of records, the setting left off, and lines that end at an empty cell.
 */
#include "chart/flow_fixture.h"

#include "chart/history.h"
#include "editing/transfer_mode.h"
#include "services/settings.h"
#include "testing/record_pool_limits.h"

namespace {

using Keys = std::vector<KeyCode>;

// The chart's flow as the exports write it, "A1>A3'yes'", connector pairs read through.
std::string flow() {
    // A chart without a complete link gives "", which is how the tests below say that a line is
    // cut.
    std::string out;
    for (const FlowLink& l : flowLinks(buildFlowGraph(chartGrid))) {
        // The blank goes before every link but the first, so two links read "A1>A6 C1>A6" with
        // nothing to trim at either end.
        out += (out.empty() ? "" : " ") + flowCellName(l.from) + ">" + flowCellName(l.to);
        if (!l.label.empty()) out += "'" + l.label + "'";
    }
    return out;
}

// One row of the Shift+arrow table. Several keys may be given, and some of them may be refused
// while others move the symbol. The flow has to be given even when cells is nullptr, since it is
// compared in every case.
struct MoveCase {
    const char* what;
    std::vector<std::string> rows;
    const char* cell; // the symbol moved
    Keys keys;
    const char* cells; // afterwards; nullptr: nothing changed
    const char* flow;
    const char* said; // the message on the bottom line, or ""
};

TEST_F(FlowTest, ShiftArrowMovesASymbolWithEveryLineOrNotAtAll) {
    const MoveCase cases[] = {
        {"right, the line down and the merge below laid again, labels kept",
         {"2 . .", "19 . .", "8 . .", "1 . .", "19:done . .", "8 . .", "1 . ."},
         "A4",
         {key::ShiftRight},
         "A1:2 B1:22 B2:19 B3:8 A4:21 B4:1 A5:19 A6:8 A7:1",
         "A1>B4 B4>A7'done'",
         ""},
        {"down into a cell of its own line",
         {"2", "19", "8", "1", "19:done", "8", "1"},
         "A4",
         {key::ShiftDown},
         "A1:2 A2:19 A3:19 A4:8 A5:1 A6:8 A7:1",
         "A1>A5 A5>A7'done'",
         ""},
        {"a branch of a merge moved up, joined to the merge again",
         {"1 . .", "19 . 1", "25 29 24", "19 . .", "8 . .", "1 . ."},
         "C2",
         {key::ShiftUp},
         "A1:1 C1:1 A2:19 C2:19 A3:25 B3:29 C3:24 A4:19 A5:8 A6:1",
         "A1>A6 C1>A6",
         ""},
        {"entered from above and from the side: the side line ends with its arrow again",
         {". 1 . .", ". 8 . .", ". 1 10 22", ". . 1 24"},
         "B3",
         {key::ShiftUp},
         "B1:1 B2:1 B3:11 B4:23 C4:1",
         "B1>B2 C4>B2",
         ""},
        {"into a full cell: refused without a word",
         {"1 1", "8 .", "1 ."},
         "A1",
         {key::ShiftRight},
         nullptr,
         "A1>A3",
         ""},
        {"next to the box its line comes from: laid round below",
         {"1 29 9 1"},
         "D1",
         {key::ShiftLeft, key::ShiftLeft},
         "A1:1 B1:1 A2:19 B2:11 A3:23 B3:24",
         "A1>B1",
         ""},
        {"no way round: carried by a pair of connectors",
         {"1 29 9 1", ". 31 . .", "31 . . ."},
         "D1",
         {key::ShiftLeft, key::ShiftLeft},
         "A1:1 B1:1 C1:10 D1:7 A2:7 B2:31 A3:31",
         "A1>B1",
         ""},
        {"the decision has no free side left: refused, the line named",
         {"4 . .", "2 9:yes 1", "8:no . .", "1 . ."},
         "C2",
         {key::ShiftLeft},
         nullptr,
         "A1>A2 A2>C2'yes' A2>A4'no'",
         "Line A2 to C2 cannot be kept. Press any key to continue."},
        {"it would stand right under another symbol: refused",
         {"1 .", ". .", ". 1"},
         "B3",
         {key::ShiftUp, key::ShiftLeft},
         "A1:1 B2:1",
         "",
         "The move would join A1 to A2. Press any key to continue."},
    };
    // Each case draws its own chart, so a failure in one leaves nothing behind for the next.
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        drawRows(c.rows);
        // The bytes are for the check after undoing; the cell listing stands in for c.cells where
        // a move is refused.
        const std::string before = chartBytes(), drawn = cells();
        // Started after the drawing, so the steps counted below are those of the keys alone.
        startHistory();
        cursorTo(c.cell);
        press(c.keys);
        EXPECT_EQ(cells(), c.cells ? c.cells : drawn);
        EXPECT_EQ(flow(), c.flow);
        // Starts out true when no message is expected. Otherwise one bottom line that begins with
        // the expected text is enough; rfind from position 0 compares only the start of the line.
        bool said = !*c.said;
        for (const std::string& line : keys.bottomLines)
            said = said || line.rfind(c.said, 0) == 0;
        EXPECT_TRUE(said) << c.said;
        // The loop above cannot fail for an empty text, so a silent case is checked here against
        // the messages themselves.
        if (!*c.said) {
            EXPECT_TRUE(messagesShown().empty());
        }
        // Each move that happened is one step, and undoing them all gives the chart back.
        EXPECT_LE(undoableSteps(), static_cast<int>(c.keys.size()));
        // The round parentheses make that many copies of Alt+U; braces would ask for a list of two
        // keys. With no steps the list is empty and nothing is undone.
        press(Keys(static_cast<std::size_t>(undoableSteps()), key::AltU));
        EXPECT_EQ(chartBytes(), before);
    }
}

// Walks the box once round a square, B4 to A4, A5, B5 and back to B4. The line from B2 is laid
// again at every step, and the bytes kept at the start show that undoing all four leaves no trace
// of the detours.
TEST_F(FlowTest, EachShiftArrowIsOneStepAndTheCursorGoesAlong) {
    drawRows({". . .", ". 1 .", ". 8 .", ". 1 .", ". . ."});
    const std::string before = chartBytes();
    startHistory();
    cursorTo("B4");
    const Keys each{key::ShiftLeft, key::ShiftDown, key::ShiftRight, key::ShiftUp};
    const char* at[] = {"A4", "A5", "B5", "B4"};
    for (std::size_t i = 0; i < 4; ++i) {
        press({each[i]});
        EXPECT_EQ(cursorName(), at[i]);
        EXPECT_EQ(undoableSteps(), static_cast<int>(i) + 1);
        // There is still exactly one link, from B2 to wherever the box now stands.
        EXPECT_EQ(flow(), "B2>" + std::string(at[i]));
    }
    press({key::AltU, key::AltU, key::AltU, key::AltU});
    EXPECT_EQ(chartBytes(), before);
    // Two of the four undone steps are done again, which puts the box at the second stop, A5.
    press({key::AltE, key::AltE});
    EXPECT_EQ(flow(), "B2>A5");
}

TEST_F(FlowTest, ShortOfRecordsAMoveChangesNothing) {
    drawRows({"1", "19", "19", "8", "1"});
    const std::string before = chartBytes();
    cursorTo("A5");
    // Set only around the key press, so the drawing above still gets its records. With none to be
    // had, the move is refused as a whole: a message, the same bytes, and a cursor that has not
    // gone along.
    osLimitAllocations(0);
    press({key::ShiftRight});
    osLimitAllocations(-1);
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::NoRoomForCells});
    EXPECT_EQ(chartBytes(), before);
    EXPECT_EQ(cursorName(), "A5");
}

// One row of the followLines table. Unlike in MoveCase, a nullptr in cells means that the cells
// are not compared at all, and only the flow counts.
struct FollowCase {
    const char* what;
    std::vector<std::string> rows;
    const char* cell;
    Keys keys;
    const char* cells;
    const char* flow;
};

TEST_F(FlowTest, WithTheSettingOnMoveInsertAndDeleteKeepEveryLine) {
    const FollowCase cases[] = {
        {"a row inserted across a line gets its piece, the arrow staying before the box",
         {"2", "19", "8", "1"},
         "A3",
         {key::AltI, 'R'},
         "A1:2 A2:19 A3:19 A4:8 A5:1",
         "A1>A5"},
        {"a row inserted between stacked symbols: an arrow joins them",
         {"1", "1"},
         "A2",
         {key::AltI, 'R'},
         "A1:1 A2:8 A3:1",
         "A1>A3"},
        {"a column inserted across a line",
         {"1 9 1"},
         "B1",
         {key::AltI, 'C'},
         "A1:1 B1:29 C1:9 D1:1",
         "A1>D1"},
        {"a deleted row that held the arrow: the arrow and its label go to the piece before",
         {"2", "19", "8:no", "1"},
         "A3",
         {key::AltD, 'R'},
         "A1:2 A2:8 A3:1",
         "A1>A3'no'"},
        {"a deleted row holding a down arrow right under a symbol: the two stack",
         {"1", "8", "1"},
         "A2",
         {key::AltD, 'R'},
         "A1:1 A2:1",
         "A1>A2"},
        {"a deleted row that cuts a line along it: the line is laid again",
         {"2 . .", "23 9:yes 22", ". . 8", ". . 1"},
         "A2",
         {key::AltD, 'R'},
         nullptr,
         "A1>C3'yes'"},
        {"Alt+M: the box's line follows it",
         {"2 .", "19 .", "8 .", "1 ."},
         "A4",
         {key::AltM, key::Right, key::Right, key::Enter},
         "A1:2 B1:29 C1:22 C2:19 C3:8 C4:1",
         "A1>C4"},
        {"Alt+C leaves the original where it is, lines and all",
         {"2 .", "19 .", "8 .", "1 ."},
         "A4",
         {key::AltC, key::Right, key::Right, key::Enter},
         "A1:2 A2:19 A3:8 A4:1 C4:1",
         "A1>A4"},
    };
    for (const FollowCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        drawRows(c.rows);
        // Switched on for the keys of this case and off again at the end of the loop body, since
        // the settings are shared by the whole program.
        settings.followLines = true;
        const std::string before = chartBytes();
        startHistory();
        cursorTo(c.cell);
        press(c.keys);
        if (c.cells) {
            EXPECT_EQ(cells(), c.cells);
        }
        EXPECT_EQ(flow(), c.flow);
        EXPECT_TRUE(messagesShown().empty());
        // Alt+M and Alt+C are finished by Enter, so no transfer may be left pending.
        EXPECT_EQ(transferMode.mode, kNoTransfer);
        // Moving the cells and mending the lines count as one step together, and a single Alt+U
        // has to take both back.
        EXPECT_EQ(undoableSteps(), 1);
        press({key::AltU});
        EXPECT_EQ(chartBytes(), before);
        settings.followLines = false;
    }
}

// The setting is not touched here, so the test also relies on it being off to begin with. The new
// row leaves a gap at A2, and the link from A1 to A4 is gone.
TEST_F(FlowTest, WithTheSettingOffARowInsertedAcrossALineCutsIt) {
    drawRows({"2 .", "19 .", "8 .", "1 ."});
    cursorTo("A2");
    press({key::AltI, 'R'});
    EXPECT_EQ(flow(), "");
}

TEST_F(FlowTest, ALineToAnEmptyCellGoesOnLeadingThere) {
    // A box whose line ends with its arrow before the empty A4, ready for a symbol.
    drawRows({"1", "19:next", "8", "."});
    cursorTo("A1");
    press({key::ShiftRight});
    EXPECT_EQ(cells(), "A1:21 B1:1 A2:19 A3:8");
    EXPECT_TRUE(messagesShown().empty());
    // The text was drawn on A2. After the move it is found on A1, the cell the box has left, which
    // is now the first piece of the line.
    EXPECT_EQ(typedFieldText(*cellAt(0, 0)), "next");
    // Down along its own line, one cell at a time, to the cell before the one it led to.
    freshChart();
    drawRows({"1 .", "23 22", ". 8", ". ."});
    cursorTo("A1");
    press({key::ShiftRight});
    EXPECT_EQ(cells(), "B1:1 B2:19 B3:8");
    // Each move takes the box onto the next piece of its own line, which disappears. At B3 no
    // piece is left, and B3 is the cell before B4, where the line led.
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
