#include "harness.h"

#include "chart/modified.h"
#include "editing/cursor.h"
#include "editing/transfer_mode.h"
#include "services/key_input.h"
#include "shell/startup.h"
#include "testing/key_dispatch.h"

#include <cstring>

namespace {

class CommandLoopTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
    }
};

TEST_F(CommandLoopTest, KeysOutsideTheMapAreReadAndIgnored) {
    start();
    run();
    const Console before = console;
    restart();
    start({'q', key::Tab, key::F11, key::CtrlPgDn, 'Z', key::Ins});
    EXPECT_EQ(run(), kInputEnded);
    EXPECT_TRUE(before.cells == console.cells);
    EXPECT_EQ(keys.bells, 0);
    EXPECT_EQ(lastKey, key::Ins);
}

TEST_F(CommandLoopTest, ReadKeyGivesCharacterOrScanCode) {
    keys.queue({'a', key::F1, key::altDigit(0)});
    EXPECT_EQ(readKey(), 'a');
    EXPECT_EQ(readKey(), 315);
    EXPECT_EQ(lastKey, 315);
    EXPECT_EQ(readKey(), 385);
}

// The screen after a start-up and these steps: keys, or mouse events at their cell.
struct Step {
    KeyCode key;
    int x = 0, y = 0;
};

class MouseTest : public CommandLoopTest {
  protected:
    Console after(std::initializer_list<Step> steps) {
        restart();
        start();
        for (const Step& s : steps) {
            if (key::isMouse(s.key))
                keys.queueMouse(s.key, s.x, s.y);
            else
                keys.queue(s.key);
        }
        EXPECT_EQ(run(), kInputEnded);
        return console;
    }
    static bool same(const Console& a, const Console& b) {
        return a.cells == b.cells && a.window == b.window && a.cursorX == b.cursorX &&
               a.cursorY == b.cursorY;
    }
};

TEST_F(MouseTest, AClickOnACellMovesThereAsTheArrowKeysWould) {
    const Step down{key::Down}, right{key::Right};
    // C5 once rows 2 to 5 are in view: column C is x 45..66, the fourth row y 19..24.
    const Console arrows = after({{'1'}, {key::AltC}, down, down, down, down, right, right});
    const int arrowColumn = chartCursor.column, arrowRow = chartCursor.row;
    EXPECT_EQ(arrowColumn, 2);
    EXPECT_EQ(arrowRow, 4);
    EXPECT_EQ(text(24, 45, 66).find("C5") != std::string::npos, true);
    for (const Step click : {Step{key::MouseClick, 45, 19}, Step{key::MouseClick, 66, 24}}) {
        SCOPED_TRACE(click.x);
        EXPECT_TRUE(same(after({{'1'}, {key::AltC}, down, down, down, down, click}), arrows));
        EXPECT_EQ(chartCursor.column, arrowColumn);
        EXPECT_EQ(chartCursor.row, arrowRow);
        EXPECT_EQ(transferMode.mode, kCopy); // the copy is still pending
    }
    // The wheel is Up and Down.
    EXPECT_TRUE(same(after({down, down, {key::WheelUp, 5, 5}}), after({down, down, {key::Up}})));
    EXPECT_TRUE(same(after({{key::WheelDown, 70, 3}}), after({down})));
}

TEST_F(MouseTest, AClickOnATitleOpensItsMenuAndOnAnItemChoosesIt) {
    // "Print" is the third title, on line 9; its first item "Print" on line 11.
    const Console byKeys = after({{key::F10}, {key::Down}, {key::Down}, {key::Enter}});
    EXPECT_TRUE(same(after({{key::MouseClick, 70, 9}}), byKeys));
    // Inside the menu bar a click on a title opens it too.
    EXPECT_TRUE(same(after({{key::F10}, {key::MouseClick, 68, 9}}), byKeys));
    // A click on an item runs it: the Print to box.
    const Console printBox = after({{key::AltP}});
    EXPECT_TRUE(same(after({{key::MouseClick, 70, 9}, {key::MouseClick, 78, 11}}), printBox));
}

TEST_F(MouseTest, AClickOutsideAnOpenMenuOrDialogIsIgnored) {
    struct Case {
        const char* name;
        std::initializer_list<Step> open;
    };
    // The chart, the side panel's empty lines, a title's box edge beyond its label.
    const Step outside[] = {{key::MouseClick, 10, 10},
                            {key::MouseClick, 70, 8},
                            {key::MouseClick, 79, 9},
                            {key::MouseClick, 70, 25}};
    for (const Step click : outside) {
        SCOPED_TRACE(std::to_string(click.x) + "," + std::to_string(click.y));
        EXPECT_TRUE(same(after({{key::F10}, click}), after({{key::F10}})));
        EXPECT_TRUE(
            same(after({{key::F10}, {key::Enter}, click}), after({{key::F10}, {key::Enter}})));
        EXPECT_TRUE(same(after({{key::AltG}, click}), after({{key::AltG}})));
    }
    // Outside the chart and the titles nothing happens at all.
    EXPECT_TRUE(same(after({{key::MouseClick, 70, 25}}), after({})));
}

} // namespace
