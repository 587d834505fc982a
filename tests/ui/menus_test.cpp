/*
 * Drives the F10 menus through key sequences and checks what they draw, which key code a chosen
 * item leaves in lastKey, and that the panel comes back. f10() dispatches F10 once and doesn't run
 * the chosen command; press() is used where the command or the cancelling Esc has to take effect.
 * The fixture stores a copy of the screen each time a key is awaited, so a test can look at states
 * that are gone when the menus return. Those copies are indexed by the number of keys read before
 * them.
 */
#include "editing/editing_fixture.h"

#include "editing/transfer_mode.h"
#include "testing/probes.h"
#include "ui/menus.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<KeyCode>;

// One panel line, columns 67 to 80, with its colours: 'p' panel, 'h' highlight,
// 's' shadow, 't' title or item.
struct PanelLine {
    int line;
    const char* text;
    const char* colours;
};

// The text and colour strings in this group are 14 characters long, one for each column from 67 to
// 80.
constexpr const char* kBlank = "              ";
constexpr const char* kAllPanel = "pppppppppppppp";
constexpr const char* kAllShadow = "ssssssssssssss";
constexpr const char* kShadowText = "  ▀▀▀▀▀▀▀▀▀▀▀ ";
constexpr const char* kTitleColours = "stttttttttttss";    // column 1 written after a shadow
constexpr const char* kSelectedColours = "phhhhhhhhhhhss"; // column 1 in the panel colours

// F10: File selected, the other titles as at rest, the "Menu help" box at the foot.
const PanelLine kBar[] = {
    {1, kBlank, kAllPanel},
    {2, "    F1-Help   ", kAllPanel},
    {3, "   F10-Menu   ", kAllPanel},
    {4, kBlank, kAllPanel},
    {5, " ►   File  ◄▄ ", kSelectedColours},
    {6, kShadowText, kAllShadow},
    {7, " ║   Edit  ║▄ ", kTitleColours},
    {8, kShadowText, kAllShadow},
    {9, " ║  Print  ║▄ ", kTitleColours},
    {10, kShadowText, kAllShadow},
    {11, " ║   Find  ║▄ ", kTitleColours},
    {12, kShadowText, kAllShadow},
    {13, " ║ Symbols ║▄ ", kTitleColours},
    {14, kShadowText, kAllShadow},
    {15, kBlank, kAllPanel},
    {16, kBlank, kAllPanel},
    {17, kBlank, kAllPanel},
    {18, kBlank, kAllPanel},
    {19, kBlank, kAllPanel},
    {20, " │Menu help│▄ ", kSelectedColours},
    {21, kShadowText, kAllShadow},
    {22, "  ↑ Up ↓ Down ", kAllPanel},
    {23, "  ◄─┘ Select  ", kAllPanel},
    {24, " ──────────── ", kAllPanel},
    {25, " ESC cancels  ", kAllPanel},
};

// F10, Enter: the File menu pulled down over lines 7 to 22, Load selected.
const PanelLine kFileMenu[] = {
    {7, " ►   Load  ◄▄ ", kSelectedColours}, {8, kShadowText, kAllShadow},
    {9, " │   Save  │▄ ", kTitleColours},    {10, kShadowText, kAllShadow},
    {11, " │ Save as │▄ ", kTitleColours},   {12, kShadowText, kAllShadow},
    {13, " │ New file│▄ ", kTitleColours},   {14, kShadowText, kAllShadow},
    {15, " │  Merge  │▄ ", kTitleColours},   {16, kShadowText, kAllShadow},
    {17, " │ New path│▄ ", kTitleColours},   {18, kShadowText, kAllShadow},
    {19, " │   DOS   │▄ ", kTitleColours},   {20, kShadowText, kAllShadow},
    {21, " │   Exit  │▄ ", kTitleColours},   {22, kShadowText, kAllShadow},
};

// Starts each test from a screen at rest and records every wait for a key. A run of k keys that
// ends still waiting leaves k + 1 entries in waits: one before each key and one as the queue was
// found empty.
class MenusTest : public EditingTest {
  protected:
    void SetUp() override {
        EditingTest::SetUp();
        // Taken before any key is pressed; the checks for a restored screen compare with this
        // copy.
        atRest = console;
        keys.beforeEachKey = [this] { waits.push_back(console); };
    }

    // F10 dispatched from the chart, the menus then fed these keys; true when they were
    // still waiting as the keys ran out. The chosen command is not run.
    bool f10(const Keys& k) {
        // The indices into waits count from this F10, so entries of an earlier call have to go.
        waits.clear();
        for (KeyCode c : k)
            keys.queue(c);
        lastKey = key::F10;
        // dispatchKey is called once only. The code of a chosen item therefore stays in lastKey,
        // where the test can read it, instead of being dispatched in turn.
        return stillWaiting([] { dispatchKey(); });
    }

    // Turns the attributes of one panel line into letters that compare with PanelLine::colours. An
    // attribute outside the four becomes '?', which matches no expected string, so a wrong colour
    // is reported rather than passed over.
    static std::string colours(int y) {
        std::string out;
        for (int x = 67; x <= 80; ++x) {
            const std::uint8_t a = attr(x, y);
            out += a == 0x71 ? 'p' : a == 0x47 ? 'h' : a == 0x70 ? 's' : a == 0x17 ? 't' : '?';
        }
        return out;
    }
    // Taking the array by reference lets N be deduced, so a table can gain or lose lines without a
    // count to keep in step.
    template <std::size_t N> static void expectPanel(const PanelLine (&lines)[N]) {
        for (const PanelLine& l : lines) {
            EXPECT_EQ(text(l.line, 67, 80), l.text) << "line " << l.line;
            EXPECT_EQ(colours(l.line), l.colours) << "line " << l.line;
        }
    }
    static bool same(const Console& a, const Console& b) { return a.cells == b.cells; }
    static bool showsHelpPageOn(const Console& c, int n) {
        return c.cells[6][10].ch == 'A' + n && c.cells[17][53].ch == 'A' + n;
    }
    // Compares only the 14 panel columns, for tests whose chart has changed since atRest was
    // taken; the full comparison in expectBackAtRest would fail there.
    bool panelAtRest() const {
        for (int y = 0; y < kScreenHeight; ++y)
            if (std::memcmp(&console.cells[y][66], &atRest.cells[y][66], 14 * sizeof(ScreenCell)))
                return false;
        return true;
    }
    void expectBackAtRest() {
        EXPECT_TRUE(same(console, atRest));
        EXPECT_EQ(console.window, currentCellRect());
        EXPECT_EQ(currentAttribute(), 0x07);
        EXPECT_FALSE(console.cursorVisible);
    }

    Console atRest;
    std::vector<Console> waits; // the screen each time a key was awaited
};

struct Choice {
    int title;          // Downs on the bar
    int item;           // Downs in the pull-down menu
    const char* marked; // the item as it stands selected, columns 68 to 78
    KeyCode code;       // left in lastKey
};

const Choice kChoices[] = {
    {0, 0, "►   Load  ◄", 317}, {0, 1, "►   Save  ◄", 316}, {0, 2, "► Save as ◄", 319},
    {0, 3, "► New file◄", 318}, {0, 4, "►  Merge  ◄", 321}, {0, 5, "► New path◄", 320},
    {0, 6, "►   DOS   ◄", 322}, {0, 7, "►   Exit  ◄", 301}, {1, 0, "►   Text  ◄", 276},
    {1, 1, "►   Move  ◄", 306}, {1, 2, "►   Copy  ◄", 302}, {1, 3, "►  Clear  ◄", 339},
    {1, 4, "►  Insert ◄", 279}, {1, 5, "►  Delete ◄", 288}, {2, 0, "►  Print  ◄", 281},
    {2, 1, "►Set rows ◄", 287}, {2, 2, "►  View   ◄", 303}, {2, 3, "► Advance ◄", 286},
    {3, 0, "►   Find  ◄", 289}, {3, 1, "►  Repeat ◄", 275}, {3, 2, "►  Go to  ◄", 290},
    {4, 0, "►   Load  ◄", 323}, {4, 1, "► Default ◄", 294}, {4, 2, "►   Keys  ◄", 293},
};

// The parentheses choose the constructor that takes a count and a value, so downs(3) is three Down
// keys and downs(0) is empty.
Keys downs(int n) {
    return Keys(static_cast<std::size_t>(n), key::Down);
}

TEST_F(MenusTest, EveryItemLeavesItsKeyCodeAndThePanelAtRest) {
    for (const Choice& c : kChoices) {
        SCOPED_TRACE(c.marked);
        // The Downs before the first Enter pick the title, those after it the item; a false result
        // shows that the last Enter ended the menus without waiting for more.
        EXPECT_FALSE(f10(downs(c.title) + Keys{key::Enter} + downs(c.item) + Keys{key::Enter}));
        EXPECT_EQ(lastKey, c.code);
        expectBackAtRest();
        // The screen as the final Enter was read: the item highlighted on its line.
        ASSERT_FALSE(waits.empty());
        // text() and allAttr() read the global console, so the stored screen is swapped in for the
        // checks and swapped out again below; the next round needs the real screen back.
        std::swap(console, waits.back());
        const int line = 7 + 2 * c.title + 2 * c.item;
        EXPECT_EQ(text(line, 68, 78), c.marked);
        EXPECT_TRUE(allAttr(68, line, 78, line, 0x47));
        std::swap(console, waits.back());
    }
}

TEST_F(MenusTest, UpAndDownWrapAroundOnTheBarAndInTheMenus) {
    // The bar has 5 titles and the File menu 8 items, so 5 and 8 Downs come back to the start. The
    // Symbols menu has 3 items, so 3 Downs there end on its first, 323.
    const struct {
        Keys keys;
        KeyCode code;
    } paths[] = {
        {{key::Up, key::Enter, key::Enter}, 323},                     // Symbols at once
        {downs(5) + Keys{key::Enter, key::Enter}, 317},               // past Symbols to File
        {{key::Enter, key::Up, key::Enter}, 301},                     // Load to Exit
        {Keys{key::Enter} + downs(8) + Keys{key::Enter}, 317},        // past Exit to Load
        {{key::Down, key::Enter, key::Up, key::Up, key::Enter}, 279}, // Text, Delete, Insert
        {{key::Up, key::Enter, key::Down, key::Down, key::Down, key::Enter}, 323},
    };
    for (const auto& p : paths) {
        SCOPED_TRACE(p.code);
        EXPECT_FALSE(f10(p.keys));
        EXPECT_EQ(lastKey, p.code);
        expectBackAtRest();
    }
}

TEST_F(MenusTest, TheBarAndTheFileMenuAsDrawn) {
    EXPECT_TRUE(f10({}));
    expectPanel(kBar);
    for (int y = 1; y <= 25; ++y) // the chart and the bottom line are left alone
        EXPECT_EQ(std::memcmp(console.cells[y - 1], atRest.cells[y - 1], 66 * sizeof(ScreenCell)),
                  0)
            << y;
    EXPECT_FALSE(console.cursorVisible);

    // The first F10 was cut off while waiting; this one starts over from the bar with File
    // selected, so a single Enter opens the File menu.
    EXPECT_TRUE(f10({key::Enter}));
    expectPanel(kFileMenu);
    for (const PanelLine& l : kBar)
        if (l.line <= 6 || l.line >= 23) {
            EXPECT_EQ(text(l.line, 67, 80), l.text) << "line " << l.line;
            EXPECT_EQ(colours(l.line), l.colours) << "line " << l.line;
        }
}

TEST_F(MenusTest, UpSelectsSymbolsOnTheBarAndExitInTheFileMenu) {
    EXPECT_TRUE(f10({key::Up}));
    EXPECT_EQ(text(5, 67, 80), " ║   File  ║▄ ");
    EXPECT_EQ(colours(5), "ptttttttttttss");
    EXPECT_EQ(text(13, 67, 80), " ► Symbols ◄▄ ");
    EXPECT_EQ(colours(13), "shhhhhhhhhhhss");

    EXPECT_TRUE(f10({key::Enter, key::Up}));
    EXPECT_EQ(text(7, 67, 80), " │   Load  │▄ ");
    EXPECT_EQ(colours(7), "ptttttttttttss");
    EXPECT_EQ(text(21, 67, 80), " ►   Exit  ◄▄ ");
    EXPECT_EQ(colours(21), "shhhhhhhhhhhss");
}

TEST_F(MenusTest, EscInAMenuPutsBackWhatItCoveredAndKeepsTheTitle) {
    for (int title = 0; title < 5; ++title) {
        SCOPED_TRACE(title);
        // The bar before Enter, then the bar again after the menu's Esc.
        EXPECT_TRUE(f10(downs(title) + Keys{key::Enter, key::Esc}));
        // There are title Downs, then Enter and Esc, so title + 2 keys and one more wait.
        // waits[title] is the bar with the title selected, waits[title + 1] the open menu, and the
        // last entry the bar again.
        ASSERT_EQ(waits.size(), static_cast<std::size_t>(title + 3));
        EXPECT_FALSE(same(waits[title], waits[title + 1])); // the menu was on the screen
        EXPECT_TRUE(same(waits[title], console));
        // The Esc that closes a menu is used up there; 0 is left, not Esc.
        EXPECT_EQ(lastKey, 0);
        // Enter opens the same menu again, with its first item selected.
        EXPECT_FALSE(f10(downs(title) + Keys{key::Enter, key::Esc, key::Enter, key::Enter}));
        const KeyCode firstItem[] = {317, 276, 281, 289, 323};
        EXPECT_EQ(lastKey, firstItem[title]);
        expectBackAtRest();
    }
    EXPECT_TRUE(f10({key::Enter, key::Esc}));
    expectPanel(kBar);
}

TEST_F(MenusTest, EscOnTheBarLeavesEscForTheLoop) {
    EXPECT_FALSE(f10({key::Esc}));
    EXPECT_EQ(lastKey, key::Esc);
    expectBackAtRest();
    // The first Esc closes the Edit menu and the second leaves the bar, so only the second one
    // reaches lastKey.
    EXPECT_FALSE(f10({key::Down, key::Enter, key::Esc, key::Esc}));
    EXPECT_EQ(lastKey, key::Esc);
    expectBackAtRest();
}

TEST_F(MenusTest, EscOnTheBarCancelsAPendingCopyOrMove) {
    putCells("A1");
    // Leaves the menus straight from the bar and by way of an opened menu; in both cases the final
    // Esc is passed on to the loop, which cancels the transfer.
    for (const Keys& leave : {Keys{key::Esc}, Keys{key::Enter, key::Esc, key::Esc}}) {
        for (KeyCode mark : {key::AltC, key::AltM}) {
            press({mark});
            ASSERT_NE(transferMode.mode, kNoTransfer);
            // Makes sure the mark changed the marker, since otherwise the check for its return
            // below would prove nothing.
            ASSERT_NE(marker(), "A1      ");
            press(Keys{key::F10} + leave);
            EXPECT_EQ(transferMode.mode, kNoTransfer);
            EXPECT_EQ(marker(), "A1      ");
            EXPECT_TRUE(panelAtRest());
        }
    }
}

TEST_F(MenusTest, ChosenItemsRunTheirCommandsWithoutAnotherKey) {
    putCells("B3");
    cursorTo("B3");
    press({key::F10, key::Down, key::Enter, key::Down, key::Down, key::Enter});
    EXPECT_EQ(transferMode.mode, kCopy);
    // Column and row count from 0, so B3 is column 1 and row 2.
    EXPECT_EQ(transferMode.column, 1);
    EXPECT_EQ(transferMode.row, 2);
    EXPECT_EQ(marker(), "B3 Copy ");
    EXPECT_TRUE(panelAtRest());

    // The Default box is up and waiting for its own key.
    press(
        {key::F10, key::Down, key::Down, key::Down, key::Down, key::Enter, key::Down, key::Enter});
    EXPECT_EQ(text(20, 67, 80), " │ Default │▄ ");

    // Load asks about the unsaved changes first.
    freshChart();
    press({'1', key::F10, key::Enter, key::Enter});
    EXPECT_EQ(text(20, 67, 80), " │ Warning │▄ ");
}

TEST_F(MenusTest, F1ShowsHelpPage4AndTheSameEntryStaysSelected) {
    const Keys bar = {key::Down, key::F1, key::Esc};
    const Keys menu = {key::Enter, key::Down, key::Down, key::F1, key::Esc};
    for (const Keys& k : {bar, menu}) {
        EXPECT_TRUE(f10(k));
        const std::size_t n = waits.size();
        ASSERT_EQ(n, k.size() + 1);
        // The last three waits are the menu before F1, the help page before Esc, and the menu
        // again. For the bar's three keys n is 4, so these are entries 1, 2 and 3.
        EXPECT_TRUE(showsHelpPageOn(waits[n - 2], 4));
        EXPECT_TRUE(same(waits[n - 3], console)); // as before F1
        EXPECT_EQ(console.window, (ScreenRect{67, 1, 80, 25}));
    }
    // The keys after the help page go on from the entry that was selected before it: Text in the
    // Edit menu here, and Save as in the File menu below.
    EXPECT_FALSE(f10(bar + Keys{key::Enter, key::Enter}));
    EXPECT_EQ(lastKey, 276);
    EXPECT_FALSE(f10(menu + Keys{key::Enter}));
    EXPECT_EQ(lastKey, 319);
}

TEST_F(MenusTest, WithoutTheHelpFileF1ShowsMessage12AndTheMenuGoesOn) {
    std::filesystem::remove("QLW.HLP");
    keys.bottomLines.clear();
    // Each ' ' answers the message before it. The menus then carry on, and the single Down moves
    // from Load to Save.
    EXPECT_FALSE(f10({key::F1, ' ', key::Enter, key::F1, ' ', key::Down, key::Enter}));
    EXPECT_EQ(lastKey, 316);
    EXPECT_EQ(messagesShown(), (std::vector<int>{12, 12}));
    expectBackAtRest();
}

TEST_F(MenusTest, OtherKeysAreIgnoredInBothMenus) {
    const Keys ignored = {key::Left, key::Right, 'a',       'Z',       '5',      key::Tab, key::F2,
                          key::F9,   key::F10,   key::Home, key::PgDn, key::Del, key::AltC};
    EXPECT_TRUE(f10(ignored + Keys{key::Enter} + ignored));
    const std::size_t n = ignored.size();
    ASSERT_EQ(waits.size(), 2 * n + 2);
    // waits[0] is the bar before any key and waits[n] the bar after the nth ignored one. Enter
    // then opens the menu, seen first in waits[n + 1], so the menu's screens run from n + 2 to 2n
    // + 1.
    for (std::size_t i = 1; i <= n; ++i)
        EXPECT_TRUE(same(waits[0], waits[i])) << "bar, key " << i;
    for (std::size_t i = n + 2; i <= 2 * n + 1; ++i)
        EXPECT_TRUE(same(waits[n + 1], waits[i])) << "menu, key " << i - n - 1;
    EXPECT_EQ(keys.bells, 0);
    // The two Enters act as if the other keys had not been pressed: File, then its first item,
    // Load.
    EXPECT_FALSE(f10(ignored + Keys{key::Enter} + ignored + Keys{key::Enter}));
    EXPECT_EQ(lastKey, 317);
    EXPECT_EQ(transferMode.mode, kNoTransfer);
}

} // namespace
