#include "chart/flow_fixture.h"

#include "chart/history.h"
#include "chart/line_pieces.h"
#include "editing/transfer_mode.h"
#include "services/settings.h"

namespace {

using Keys = std::vector<KeyCode>;

class QuickDrawTest : public FlowTest {
  protected:
    static std::string textOf(const std::string& cell) {
        return typedFieldText(*cellAt(chartGrid, {cellNamed(cell).column, cellNamed(cell).row}));
    }
};

// With a line pending, a symbol key on an empty cell places, lays the line to the
// symbol and goes on from it: Down, Down, a key for each step, one undo step each.
TEST_F(QuickDrawTest, ASymbolKeyWithALinePendingPlacesAndJoins) {
    press({'3', key::AltJ, key::Down, key::Down, '1', key::Down, key::Down, '2', key::Right,
           key::Right, '1'});
    EXPECT_EQ(cells(), "A1:3 A2:8 A3:1 A4:8 A5:2 B5:9 C5:1");
    EXPECT_EQ(edges(), "A1>A3 A3>A5 A5>C5");
    EXPECT_EQ(marker(), "C5 Line ");
    EXPECT_EQ(undoableSteps(), 4);
    press({key::AltU});
    EXPECT_EQ(cells(), "A1:3 A2:8 A3:1 A4:8 A5:2");
    // A symbol stacked right below is joined as stacked: nothing is laid.
    freshChart();
    press({'3', key::AltJ, key::Down, '1'});
    EXPECT_EQ(cells(), "A1:3 A2:1");
    EXPECT_EQ(marker(), "A2 Line ");
}

// Where the key did something else before, it still does it.
TEST_F(QuickDrawTest, EveryOtherSymbolKeyDoesWhatItDid) {
    const struct {
        const char* what;
        Keys keys;
        const char* cells;
        const char* marker;
    } cases[] = {
        {"no line pending", {'3', key::Down, key::Down, '1'}, "A1:3 A3:1", "A3      "},
        {"a copy pending", {'3', key::AltC, key::Down, key::Down, '1'}, "A1:3 A3:1", "A3 Copy "},
        {"on a cell that holds a symbol",
         {'3', key::Down, key::Down, '1', key::Up, key::Up, key::AltJ, key::Down, key::Down, '2'},
         "A1:3 A3:2",
         "A3 Line "},
        {"a line piece", {'3', key::AltJ, key::Down, key::Down, '('}, "A1:3 A3:19", "A3 Line "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        press(c.keys);
        EXPECT_EQ(cells(), c.cells);
        EXPECT_EQ(marker(), c.marker);
        EXPECT_EQ(transferMode.column, 0);
    }
}

TEST_F(QuickDrawTest, WithTheSettingACharacterOnASymbolStartsItsText) {
    // Off, as by default, letters do nothing.
    press(Keys{'1'} + typed("Tea") + Keys{key::Enter});
    EXPECT_EQ(textOf("A1"), "");
    settings.quickDraw = true;
    press(typed("3 cups") + Keys{key::Enter});
    EXPECT_EQ(textOf("A1"), "3 cups");
    EXPECT_EQ(cells(), "A1:1");
    // The old text goes; Esc keeps it; an empty cell takes no typing.
    press(typed("Tea") + Keys{key::Enter, 'x', key::Esc, key::Down, 'y'});
    EXPECT_EQ(textOf("A1"), "Tea");
    EXPECT_EQ(cells(), "A1:1");
    EXPECT_EQ(undoableSteps(), 3);
}

// Enter on the text of a symbol just placed and joined goes on to the next step's cell.
TEST_F(QuickDrawTest, WithTheSettingEnterOnTheTextGoesToTheNextStep) {
    settings.quickDraw = true;
    press(Keys{'3'} + typed("Start") + Keys{key::Enter});
    EXPECT_EQ(cursorName(), "A1"); // not joined: the cursor stays
    press(Keys{key::AltJ, key::Down, key::Down, '1'} + typed("Boil") + Keys{key::Enter, '2'} +
          typed("boiled?") + Keys{key::Enter});
    EXPECT_EQ(cursorName(), "A7");
    EXPECT_EQ(marker(), "A7 Line ");
    press(Keys{key::Up, key::Up, key::Right, key::Right, '1'} + typed("Wait") + Keys{key::Enter});
    EXPECT_EQ(cursorName(), "C7"); // down, as the flow goes on from a branch too
    EXPECT_EQ(edges(), "A1>A3 A3>A5 A5>C5");
    // Where the cell two on is taken, the next cell with room before it.
    freshChart();
    settings.quickDraw = true;
    drawRows({".", ".", ".", ".", "1:Taken"});
    press(Keys{'3', key::AltJ, key::Down, key::Down, '1', 'x', key::Enter});
    EXPECT_EQ(cursorName(), "A7");
    // Esc on the text, or a line no longer pending from the symbol, and it stays.
    press(Keys{key::Up, key::Up, key::Up, key::Up, key::AltJ, key::Down, key::Down, key::Down,
               key::Down, key::Down, key::Down, key::Down, '1', 'y', key::Esc});
    EXPECT_EQ(cursorName(), "A10");
}

} // namespace
