/*
 * Lays lines between cells with Alt+J and Enter and checks the resulting chart as cell names with
 * symbol numbers. Charts are built by placing symbols directly, and then keys go through the
 * command loop. The pending line lives in transferMode between calls of press(), so a later call
 * can go on where the last one stopped. Where undo is tested, the whole grid is compared byte for
 * byte with a copy taken before. The last test needs no running program: it holds the piece and
 * arrow tables against the ports in the shipped symbol file.
 */
#include "editing/editing_fixture.h"
#include "symbol_fixture.h"
#include "testing/record_pool_limits.h"

#include "chart/cell_composition.h"
#include "chart/connector_placement.h"
#include "chart/flow_graph.h"
#include "chart/history.h"
#include "chart/line_pieces.h"
#include "chart/modified.h"
#include "editing/cell_contents.h"
#include "editing/transfer_mode.h"
#include "ui/help_pages.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<KeyCode>;

class LineToolTest : public EditingTest {
  protected:
    // Places symbols as their keys do: "A3:2 A8:1".
    static void placeSymbols(const std::string& cells) {
        std::istringstream in(cells);
        for (std::string item; in >> item;) {
            const auto colon = item.find(':');
            cursorTo(item.substr(0, colon));
            placeSymbol(std::stoi(item.substr(colon + 1)));
        }
        cursorTo("A1");
    }
    // Every occupied cell as "cell:symbol", column by column.
    static std::string symbols() {
        std::string out;
        for (int column = 0; column < kChartColumns; ++column)
            for (int row = 0; row < kChartRows; ++row)
                if (const CellRecord* r = cellAt(column, row))
                    out += (out.empty() ? "" : " ") + nameOf(column, row) + ":" +
                           std::to_string(r->symbol);
        return out;
    }
    // Alt+J on start, Enter on target; Enter takes a message shown.
    void lay(const std::string& start, const std::string& target) {
        // Alt+J takes the cursor's cell as the new start even while an earlier line is pending, so
        // lines can be laid in a row without Esc. Each press() clears the recorded messages, so
        // messagesShown() afterwards tells only of the Enter.
        cursorTo(start);
        press({key::AltJ});
        cursorTo(target);
        press({key::Enter});
    }
    // Characters of a cell's window line y (1..6), columns x1..x2, from its record.
    static std::string windowText(const std::string& cell, int y, int x1, int x2) {
        const CellName at = cellNamed(cell);
        const std::string text = cellText(*cellAt(at.column, at.row)).data();
        const auto from = static_cast<std::size_t>((y - 1) * 22 + x1 - 1);
        return text.substr(from, static_cast<std::size_t>(x2 - x1 + 1));
    }
};

struct Line {
    const char* start;
    const char* target;
};

struct LineCase {
    const char* what;
    const char* before; // cell:symbol, placed by their keys
    std::vector<Line> lines;
    // In the order symbols() gives, not along the line: a path from C8 to A3 that leaves through
    // B8 still lists A4 first.
    const char* after;
    int message;            // of the last line; 0 for none
    bool unchanged = false; // no step and the same bytes: the pieces were right already
};

// The L from A3 to C8 shows the scheme: 29 carries the line right through B3, the corner 22 turns
// it down at C3, 19 continues it and the arrow 8 in C7 enters the box. The last piece must lead
// straight into the box, so from A1 to B2 a single corner at B1 will not do, and five pieces go
// round through D1 and D2. Where a line ends on another, the piece there is exchanged: branches
// into B5 from left and right turn its 19 into 30.
TEST_F(LineToolTest, PiecesAsATableEachUndoneWhole) {
    const LineCase cases[] = {
        {"straight down with an arrow into a box",
         "A3:2 A8:1",
         {{"A3", "A8"}},
         "A3:2 A4:19 A5:19 A6:19 A7:8 A8:1",
         0},
        {"straight up", "A3:2 A8:1", {{"A8", "A3"}}, "A3:2 A4:11 A5:19 A6:19 A7:19 A8:1", 0},
        {"straight right", "A1:1 D1:1", {{"A1", "D1"}}, "A1:1 B1:29 C1:9 D1:1", 0},
        {"straight left", "A1:1 D1:1", {{"D1", "A1"}}, "A1:1 B1:10 C1:29 D1:1", 0},
        {"an L with its corner",
         "A3:2 C8:1",
         {{"A3", "C8"}},
         "A3:2 B3:29 C3:22 C4:19 C5:19 C6:19 C7:8 C8:1",
         0},
        {"an L to the left and up",
         "A3:2 C8:1",
         {{"C8", "A3"}},
         "A3:2 A4:11 A5:19 A6:19 A7:19 A8:23 B8:29 C8:1",
         0},
        {"a diagonal neighbour: round to end straight, never a corner into the box",
         "A1:1 B2:1",
         {{"A1", "B2"}},
         "A1:1 B1:29 B2:1 C1:29 C2:10 D1:22 D2:24",
         0},
        {"never across a line: around it",
         "B1:1 B2:19 B3:19 B4:8 B5:1 A3:1 C3:1",
         {{"A3", "C3"}},
         "A3:1 A4:19 A5:19 A6:23 B1:1 B2:19 B3:19 B4:8 B5:1 B6:29 C3:1 C4:11 C5:19 C6:24",
         0},
        {"never across an arrow",
         "B1:1 B2:8 B3:1 A2:1 C2:1",
         {{"A2", "C2"}},
         "A2:1 A3:19 A4:23 B1:1 B2:8 B3:1 B4:29 C2:1 C3:11 C4:24",
         0},
        {"a line ending on a vertical line makes a tee",
         "B2:19 B3:19 B4:19 D3:1",
         {{"D3", "B3"}},
         "B2:19 B3:25 B4:19 C3:29 D3:1",
         0},
        {"merging two branches: a straight line and two Ls",
         "B3:2 A4:1 C4:1 B7:1",
         {{"B3", "B7"}, {"A4", "B5"}, {"C4", "B5"}},
         "A4:1 A5:23 B3:2 B4:19 B5:30 B6:8 B7:1 C4:1 C5:24",
         0},
        {"into an empty cell: the arrow before it",
         "A3:2",
         {{"A3", "A7"}},
         "A3:2 A4:19 A5:19 A6:8",
         0},
        {"the same line again changes nothing",
         "A3:2 A6:1",
         {{"A3", "A6"}, {"A3", "A6"}},
         "A3:2 A4:19 A5:8 A6:1",
         0},
        {"around a symbol in the way, the arrow straight into the target",
         "A3:2 A5:1 A8:1",
         {{"A3", "A8"}},
         "A3:2 A5:1 A8:1 B3:29 B8:10 C3:22 C4:19 C5:19 C6:19 C7:19 C8:24",
         0},
        {"a symbol on the row's corner: down first",
         "A3:2 C3:5 C8:1",
         {{"A3", "C8"}},
         "A3:2 A4:19 A5:19 A6:19 A7:19 A8:23 B8:9 C3:5 C8:1",
         0},
        {"walled in: no way through",
         "A1:2 B1:1 A2:1 C5:1",
         {{"A1", "C5"}},
         "A1:2 A2:1 B1:1 C5:1",
         msg::JoinByConnectors},
        {"adjacent cells", "A3:2 A4:1", {{"A3", "A4"}}, "A3:2 A4:1", 0},
        {"from a vertical line to the empty cell beside it: routed round, ending straight",
         "B2:19",
         {{"B2", "C2"}},
         "B2:19 B3:19 B4:23 C3:11 C4:24",
         0},
        {"over pieces that are right already",
         "A3:2 A4:19 A5:8 A6:1",
         {{"A3", "A6"}},
         "A3:2 A4:19 A5:8 A6:1",
         0,
         true},
        {"one cell", "A3:2", {{"A3", "A3"}}, "A3:2", 0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        placeSymbols(c.before);
        // The placed symbols become the starting point of the history and the flag is cleared, so
        // the steps counted below come from the lines alone and undo leads back to this chart.
        startHistory();
        chartModified = 0;
        const std::string before = chartBytes();
        for (const Line& l : c.lines)
            lay(l.start, l.target);
        EXPECT_EQ(symbols(), c.after);
        EXPECT_EQ(messagesShown(), c.message ? std::vector<int>{c.message} : std::vector<int>{});
        if (c.unchanged) {
            EXPECT_EQ(chartBytes(), before);
            EXPECT_EQ(undoableSteps(), 0);
            EXPECT_EQ(chartModified, 0);
        }
        // The line stays pending: from the target, or where it was when nothing was laid;
        // Enter on the cell it is pending from ends it.
        if (std::string(c.lines.back().start) == c.lines.back().target) {
            EXPECT_EQ(transferMode.mode, kNoTransfer);
            continue;
        }
        EXPECT_EQ(transferMode.mode, kLine);
        EXPECT_EQ(nameOf(transferMode.column, transferMode.row),
                  c.message ? c.lines.back().start : c.lines.back().target);
        EXPECT_EQ(marker().find("Line") != std::string::npos, true) << marker();
        press({key::Esc});
        // Each line laid is one step.
        Keys undo(static_cast<std::size_t>(undoableSteps()), key::AltU);
        // At most, not exactly: laying A3 to A6 a second time, or joining adjacent cells, adds no
        // step.
        EXPECT_LE(undo.size(), c.lines.size());
        press(undo);
        EXPECT_EQ(chartBytes(), before);
    }
}

TEST_F(LineToolTest, EachPieceIsDrawnAsItsKeyDrawsIt) {
    placeSymbols("A3:2 C8:1");
    lay("A3", "C8");
    // Whole records are compared, so the laid pieces must match the ones placed by number in their
    // text too, not only in their symbol.
    const std::string laid = chartBytes();
    freshChart();
    placeSymbols("A3:2 C8:1 B3:29 C3:22 C4:19 C5:19 C6:19 C7:8");
    EXPECT_EQ(chartBytes(), laid);
    EXPECT_EQ(chartModified, 1);
}

TEST_F(LineToolTest, ALabelStaysWhenThePieceChanges) {
    placeSymbols("A1:1 B2:19 B3:19 B4:19 D3:1");
    cursorTo("B3");
    press(Keys{key::AltT} + typed("cancelled") + Keys{key::Enter});
    ASSERT_EQ(windowText("B3", 2, 13, 21), "cancelled"); // beside the line
    lay("D3", "B3");
    EXPECT_EQ(cellAt(1, 2)->symbol, 25);
    EXPECT_EQ(windowText("B3", 2, 1, 9), "cancelled"); // the tee's field is on its left
    EXPECT_EQ(windowText("B3", 3, 1, 15), "          +----");
    press({key::Esc});
    lay("A1", "B3");
    EXPECT_EQ(symbols(), "A1:1 A2:19 A3:23 B2:19 B3:30 B4:19 C3:29 D3:1");
    EXPECT_EQ(windowText("B3", 4, 1, 11), "cancelled |");
}

TEST_F(LineToolTest, EveryPieceHoldsALabelOfSixteenCharactersWhole) {
    for (const LinePiece& piece : kLinePieces) {
        SCOPED_TRACE(piece.symbol);
        freshChart();
        cursorTo("B2");
        placeSymbol(piece.symbol);
        press(Keys{key::AltT} + typed("back order 12345") + Keys{key::Enter});
        EXPECT_EQ(typedFieldText(*cellAt(1, 1)), "back order 12345");
    }
    for (const LineArrow& arrow : kLineArrows) {
        SCOPED_TRACE(arrow.symbol);
        freshChart();
        cursorTo("B2");
        placeSymbol(arrow.symbol);
        press(Keys{key::AltT} + typed("back order 12345") + Keys{key::Enter});
        EXPECT_EQ(typedFieldText(*cellAt(1, 1)), "back order 12345");
    }
}

TEST_F(LineToolTest, AChainIsOneEnterPerLinkAndEnterOnItsCellEndsIt) {
    placeSymbols("A1:3 A3:1 A5:2");
    cursorTo("A1");
    // Each Enter lays the line as far as the cursor and makes that cell the next start: A1 to A3
    // puts an arrow in A2, A3 to A5 one in A4. An Enter without a move finds the cursor on the
    // start itself and ends the line.
    press({key::AltJ, key::Down, key::Down, key::Enter, key::Down, key::Down, key::Enter});
    EXPECT_EQ(symbols(), "A1:3 A2:8 A3:1 A4:8 A5:2");
    EXPECT_EQ(marker(), "A5 Line ");
    EXPECT_EQ(undoableSteps(), 2);
    press({key::Enter});
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    EXPECT_EQ(marker(), "A5      ");
    // Stacked symbols: each Enter on the next one lays nothing and goes on from there.
    freshChart();
    placeSymbols("A1:3 A2:1 A3:2 C3:1");
    cursorTo("A1");
    press({key::AltJ, key::Down, key::Enter, key::Down, key::Enter, key::Right, key::Right,
           key::Enter});
    EXPECT_EQ(symbols(), "A1:3 A2:1 A3:2 B3:9 C3:1");
    EXPECT_EQ(undoableSteps(), 1);
}

TEST_F(LineToolTest, ALoopBackIntoTheBoxAboveIsOneLine) {
    // "Read user and password", an arrow, "3 tries?" below it: round the side, into the
    // box straight.
    placeSymbols("B1:1 B2:8 B3:2");
    cursorTo("B3");
    // The arrow in B2 points down, so the line cannot go straight up. It leaves B3 to the right
    // through C3, climbs column D and comes back through C1, whose arrow 10 enters B1 from the
    // right.
    press({key::AltJ, key::Up, key::Up, key::Enter});
    EXPECT_EQ(symbols(), "B1:1 B2:8 B3:2 C1:10 C3:29 D1:22 D2:19 D3:24");
    EXPECT_TRUE(messagesShown().empty());
    // Right under the box, the decision is joined to it downwards only: Enter on the box
    // lays the loop round.
    freshChart();
    placeSymbols("B1:1 B2:2");
    cursorTo("B2");
    press({key::AltJ, key::Up, key::Enter});
    EXPECT_EQ(symbols(), "B1:1 B2:2 C1:10 C2:29 D1:22 D2:24");
    EXPECT_EQ(undoableSteps(), 1);
}

TEST_F(LineToolTest, WithNoWayThroughTheTwoCanBeJoinedByConnectors) {
    // A wall of text blocks between a box and the box it should lead to.
    const char* walled = "A1:1 A3:31 B3:31 C3:31 D3:31 E3:31 F3:31 C5:1";
    const char* question = "No way through. Join the two by connectors (Y/N)?";
    for (KeyCode no : {KeyCode('N'), KeyCode('n'), key::Esc}) {
        freshChart();
        placeSymbols(walled);
        startHistory();
        const std::string before = chartBytes();
        cursorTo("A1");
        press({key::AltJ});
        cursorTo("C5");
        press({key::Enter, 'x', no});
        // Asked before 'x', which it passes over, and again before the answer.
        EXPECT_EQ(messagesShown(),
                  (std::vector<int>{msg::JoinByConnectors, msg::JoinByConnectors}));
        // The last recorded line belongs to the wait after the answer, when the question must be
        // gone from the bottom line.
        EXPECT_EQ(keys.bottomLines.back().rfind(question, 0), std::string::npos);
        EXPECT_EQ(chartBytes(), before);
        EXPECT_EQ(transferMode.mode, kLine);
        EXPECT_EQ(nameOf(transferMode.column, transferMode.row), "A1");
    }
    freshChart();
    placeSymbols(walled);
    startHistory();
    const std::string before = chartBytes();
    cursorTo("A1");
    press({key::AltJ});
    cursorTo("C5");
    press({key::Enter, 'y'});
    // A connector "A" right below each box's way: stacked under the first, above the second.
    EXPECT_EQ(symbols(), "A1:1 A2:7 A3:31 B3:31 C3:31 C4:7 C5:1 D3:31 E3:31 F3:31");
    EXPECT_EQ(typedFieldText(*cellAt(0, 1)), "  A");
    FlowGraph graph = buildFlowGraph(chartGrid);
    ASSERT_EQ(graph.flow.size(), 1u);
    EXPECT_EQ(graph.flow[0].pair, 0);
    EXPECT_EQ(nameOf(transferMode.column, transferMode.row), "C5");
    EXPECT_EQ(undoableSteps(), 1);
    press({key::Esc, key::AltU});
    EXPECT_EQ(chartBytes(), before);
    // The next pair takes the next letter.
    press({key::AltE});
    cursorTo("A1");
    placeSymbol(9); // over the first pair's line out of A1
    EXPECT_EQ(nextConnectorText(chartGrid), "B");
}

TEST_F(LineToolTest, WhereNoSideIsFreeTheMessageNamesTheSymbol) {
    // A1 lies in the corner of the grid with B1 and A2 taken, so no cell beside it can hold a
    // connector. C5 has free neighbours, so it is the start that gets named.
    placeSymbols("A1:2 B1:1 A2:1 C5:1");
    const std::string before = chartBytes();
    cursorTo("A1");
    press({key::AltJ});
    cursorTo("C5");
    press({key::Enter, 'Y'});
    EXPECT_EQ(keys.bottomLines.back().rfind("A1 has no free side for a connector.", 0), 0u)
        << keys.bottomLines.back();
    EXPECT_EQ(chartBytes(), before);
    EXPECT_EQ(transferMode.mode, kLine);
}

TEST_F(LineToolTest, TheEnterThatClosesGoToDoesNotLayTheLine) {
    placeSymbols("A1:1 A4:1");
    cursorTo("A1");
    press(Keys{key::AltJ, key::AltG} + typed("A4") + Keys{key::Enter});
    EXPECT_EQ(symbols(), "A1:1 A4:1");
    EXPECT_EQ(cursorName(), "A4");
    EXPECT_EQ(transferMode.mode, kLine);
    press({key::Enter});
    EXPECT_EQ(symbols(), "A1:1 A2:19 A3:8 A4:1");
}

TEST_F(LineToolTest, AMergeOntoTheLineBelowKeepsEveryArrow) {
    // A box beside the line from a decision down to a box; its line joins that line
    // where the arrow into the box stands, so the join is made above the arrow.
    placeSymbols("A1:2 A2:19 A3:19 A4:8 A5:1 C2:1");
    cursorTo("C2");
    // The target A4 is an arrow. The line turns at C3, passes through B3 and makes A3 the tee 25,
    // leaving the 8 in A4 as it was. In the second chart the arrow is one row higher, so the tee
    // is A2 and the way from C2 is straight.
    press({key::AltJ, key::Left, key::Left, key::Down, key::Down, key::Enter});
    EXPECT_EQ(symbols(), "A1:2 A2:19 A3:25 A4:8 A5:1 B3:29 C2:1 C3:24");
    EXPECT_TRUE(messagesShown().empty());
    freshChart();
    placeSymbols("A1:2 A2:19 A3:8 A4:1 C2:1");
    cursorTo("C2");
    press({key::AltJ, key::Left, key::Left, key::Down, key::Enter});
    EXPECT_EQ(symbols(), "A1:2 A2:25 A3:8 A4:1 B2:29 C2:1");
}

TEST_F(LineToolTest, ShortOfRecordsTheLineIsNotLaidAtAll) {
    placeSymbols("A3:2 A8:1");
    const std::string before = chartBytes();
    // The line fills A4 to A7 with one record each, so three are one too few, and no part of it
    // may be left in the chart.
    osLimitAllocations(3); // the line needs four
    lay("A3", "A8");
    EXPECT_EQ(chartBytes(), before);
    EXPECT_EQ(messagesShown(), std::vector<int>{msg::NoRoomForCells});
    EXPECT_EQ(transferMode.mode, kLine);
    osLimitAllocations(-1);
    // The line is still pending from A3 and the cursor still on A8, so Enter alone tries again.
    press({key::Enter});
    EXPECT_EQ(symbols(), "A3:2 A4:19 A5:19 A6:19 A7:8 A8:1");
}

TEST_F(LineToolTest, APendingLineIsMarkedCancelledReplacedAndHasItsHelp) {
    placeSymbols("B3:1 B5:1 D5:1");
    cursorTo("B3");
    press({key::AltJ});
    EXPECT_EQ(marker(), "B3 Line ");
    EXPECT_EQ(helpPageSeenDuring({key::F1, key::Esc}), helpPage::TransferPending);
    press({key::Esc});
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    EXPECT_EQ(marker(), "B3      ");
    cursorTo("C1");
    press({key::AltJ}); // an empty cell starts nothing
    EXPECT_EQ(transferMode.mode, kNoTransfer);
    cursorTo("B3");
    // Line and copy share transferMode, so starting one drops the other: Alt+C replaces the line
    // from B3, and the next Alt+J replaces the copy from D5.
    press({key::AltJ, key::Down, key::Down, key::Right, key::Right, key::AltC});
    EXPECT_EQ(transferMode.mode, kCopy);
    EXPECT_EQ(marker(), "D5 Copy ");
    cursorTo("B3");
    press({key::AltJ, key::Down, key::Down, key::Enter});
    EXPECT_EQ(symbols(), "B3:1 B4:8 B5:1 D5:1");
}

TEST_F(LineToolTest, AForeignLibraryGetsTheSameSymbolNumbers) {
    restart();
    // A box whose picture meets the cell border above and below.
    std::string box(121, ' ');
    box[10] = box[120] = '|';
    writeFile("QLW.SYM", symbolFile(symbolBytes(box, 0, 0, 0)));
    start();
    ASSERT_EQ(run(), kInputEnded);
    placeSymbols("A1:1 A4:1");
    lay("A1", "A4");
    EXPECT_EQ(symbols(), "A1:1 A2:19 A3:8 A4:1");
}

// The table agrees with the ports the shipped library declares for its pieces.
TEST(LinePieces, MatchTheShippedLibrarysPorts) {
    std::ifstream in(std::string(QUILLOW_SOURCE_DATA_DIR) + "/symbols.txt");
    std::map<int, Ports> declared;
    int symbol = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word, value;
        words >> word >> value;
        if (word == "symbol") symbol = std::stoi(value);
        if (word != "ports" || value == "-") continue;
        Ports p = 0;
        for (char c : value)
            p |= c == 'N' ? kNorth : c == 'S' ? kSouth : c == 'W' ? kWest : kEast;
        declared[symbol] = p;
    }
    // Checked before the loops, because operator[] adds an entry without ports for a number it
    // does not find. A piece the file lacks thus fails the comparison with its own ports. A file
    // that cannot be opened ends the test here, with 0 entries.
    ASSERT_EQ(declared.size(), 30u);
    for (const LinePiece& piece : kLinePieces)
        EXPECT_EQ(declared[piece.symbol], piece.ports) << piece.symbol;
    for (const LineArrow& arrow : kLineArrows)
        EXPECT_EQ(declared[arrow.symbol], straightThrough(arrow.pointsTo)) << arrow.symbol;
}

} // namespace
