/*
 * Checks the box that Alt+L opens: how it looks at each wait for a key, which keys close it and
 * what it leaves behind. The fixture keeps a copy of the console at rest and hooks the key waits,
 * so the drawing is judged while the box is open. Three tests dispatch Alt+L directly; the last
 * goes through a whole program run.
 */
#include "dialog_fixture.h"

#include "editing/cursor.h"
#include "services/key_input.h"
#include "testing/key_dispatch.h"
#include "testing/probes.h"
#include "ui/default_box.h"
#include "ui/dialogs.h"
#include "ui/help_pages.h"

#include <cstring>

namespace {

const BoxLine kDefaultBox[] = {
    {20, " │ Default │▄ ", "phhhhhhhhhhhss"}, {21, "  ▀▀▀▀▀▀▀▀▀▀▀ ", "ssssssssssssss"},
    {22, " Symbol file  ", "pppppppppppppp"}, {23, "[QLW.SYM·····]", "pppppppppppppp"},
    {24, " ──────────── ", "pppppppppppppp"}, {25, " ESC cancels  ", "pppppppppppppp"},
};

class DefaultBoxTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        atRest = console;
        // The box as it stands each time it waits for a key.
        keys.beforeEachKey = [this] {
            // Waits in another window, such as the help viewer's, are neither counted nor
            // compared.
            if (console.window != kDialogWindow) return;
            ++waits;
            bool same = !console.cursorVisible;
            for (const BoxLine& l : kDefaultBox)
                same = same && boxText(l.line) == l.text && boxColours(l.line) == l.colours;
            // Once false it stays false, so one bad wait fails the test even if later ones look
            // right.
            boxIntact = boxIntact && same;
        };
    }
    // Alt+L from the chart with these keys for the box; true when it was still open.
    bool altL(std::initializer_list<KeyCode> k) {
        keys.queue(k);
        // Stands in for the command loop's read, so the queue holds only the box's own keys.
        lastKey = key::AltL;
        return stillWaiting([] { dispatchKey(); });
    }
    void expectBackAtRest() {
        EXPECT_TRUE(atRest.cells == console.cells);
        EXPECT_EQ(console.window, currentCellRect());
        EXPECT_EQ(currentAttribute(), 0x07);
        EXPECT_FALSE(console.cursorVisible);
        EXPECT_EQ(lastKey, 0);
    }
    Console atRest;
    int waits = 0;
    bool boxIntact = true;
};

TEST_F(DefaultBoxTest, EnterAndEscCloseIt) {
    for (KeyCode k : {key::Enter, key::Esc}) {
        SCOPED_TRACE(k);
        waits = 0;
        EXPECT_FALSE(altL({k}));
        EXPECT_EQ(waits, 1);
        EXPECT_TRUE(boxIntact);
        expectBackAtRest();
    }
}

TEST_F(DefaultBoxTest, OtherKeysAreIgnored) {
    EXPECT_TRUE(altL({'a', 'Z', '5', key::Tab, key::Backspace, key::F2, key::Down, key::AltL}));
    // Eight ignored keys take eight waits; the ninth finds the queue empty.
    EXPECT_EQ(waits, 9);
    EXPECT_TRUE(boxIntact);
    expectLines(kDefaultBox);
    EXPECT_TRUE(sameLines(atRest, console, 19));
}

TEST_F(DefaultBoxTest, HelpPage18AndTheBoxStays) {
    bool sawHelp = false;
    // Copied before the hook is replaced, so the fixture's counting still runs.
    auto box = keys.beforeEachKey;
    keys.beforeEachKey = [&] {
        sawHelp = sawHelp || showsHelpPage(helpPage::DefaultBox);
        box();
    };
    EXPECT_TRUE(altL({key::F1, key::Esc}));
    EXPECT_TRUE(sawHelp);
    EXPECT_EQ(waits, 2); // before F1 and after the help
    EXPECT_TRUE(boxIntact);
    EXPECT_TRUE(sameLines(atRest, console, 19));

    // The first call left its box drawn; closing this one must still bring back the resting
    // screen.
    EXPECT_FALSE(altL({key::F1, key::Esc, key::Enter}));
    expectBackAtRest();
}

TEST_F(DefaultBoxTest, TheCommandLoopReadsTheNextKeyAfterIt) {
    restart();
    keys.beforeEachKey = nullptr;
    // If Esc left the box open, it would swallow Right and the column would stay 0.
    start({key::AltL, 'q', key::Esc, key::Right});
    EXPECT_EQ(run(), kInputEnded);
    EXPECT_EQ(chartCursor.column, 1); // Right was taken as a chart key
    EXPECT_EQ(text(21, 67, 80), "   QUILLOW    ");
    EXPECT_EQ(text(25, 67, 80), "              ");
}

} // namespace
