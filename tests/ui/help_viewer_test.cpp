/*
 * Runs the help viewer on made-up help files whose pages can be told apart by letter and colour,
 * and checks paging, closing and the restored screen. The fixture starts the program, fills the
 * screen and keeps a copy; a test then queues keys and opens the viewer directly or through
 * dispatchKey. Running out of keys throws InputEnded, which is how a test stops with the viewer
 * still open and looks at the screen. A separate test compares the page table with the titles in
 * the help sources.
 */
#include "harness.h"
#include "symbol_fixture.h"
#include "testing/fault_injection.h"
#include "testing/probes.h"

#include "editing/cursor.h"
#include "editing/transfer_mode.h"
#include "os/errors.h"
#include "os/files.h"
#include "services/key_input.h"
#include "testing/key_dispatch.h"
#include "ui/help_pages.h"
#include "ui/help_viewer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// A help file whose page n is filled with the letter 'A' + n in attribute 0x10 + n.
std::string helpFile(int pages) {
    // A page is 44 columns by 12 lines of character and attribute pairs, so 44 * 12 * 2 = 1056
    // bytes, and page n starts at byte 1056 * n.
    std::string file;
    for (int n = 0; n < pages; ++n)
        for (int i = 0; i < 44 * 12; ++i) {
            file += static_cast<char>('A' + n);
            file += static_cast<char>(0x10 + n);
        }
    return file;
}

class HelpViewerTest : public ProgramTest {
  protected:
    // With pages == 0 no help file is written, which sets up the missing-file case. ASSERT_EQ
    // leaves only this function when it fails, not the calling test.
    void startWith(int pages) {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        if (pages) writeFile("QLW.HLP", helpFile(pages));
        start();
        ASSERT_EQ(run(), kInputEnded);
        // Something to cover, so that the restore can be seen.
        setWindow(1, 1, 80, 24);
        // One cell short of the full 80 by 24 window, because writing the last cell would scroll
        // it.
        for (int i = 0; i < 80 * 24 - 1; ++i)
            writeChar(static_cast<std::uint8_t>('a' + i % 26));
        selectCellWindow();
        before = console;
    }
    // Opens the viewer; returns whether it was still open when the keys ran out.
    bool help(int page, std::initializer_list<KeyCode> k) {
        // showHelp returns by itself on Esc or when a page can't be read, which gives false;
        // InputEnded from the empty key queue means it was still waiting, which gives true.
        keys.queue(k);
        try {
            showHelp(page);
        } catch (const InputEnded&) {
            return true;
        }
        return false;
    }
    // Looks at two opposite corners of the text area, (11,7) and (54,18), so a page that was only
    // partly drawn fails. Page 9, for example, shows 'J' in attribute 0x19.
    bool showsPage(int n) const {
        return ch(11, 7) == 'A' + n && attr(54, 18) == 0x10 + n && ch(54, 18) == 'A' + n;
    }
    bool restored() const { return before.cells == console.cells; }
    Console before;
};

TEST_F(HelpViewerTest, WindowAndPaging) {
    startWith(19);
    ASSERT_TRUE(help(0, {}));
    EXPECT_TRUE(showsPage(0));
    EXPECT_EQ(text(3, 10, 55), "             QUILLOW" + std::string(26, ' '));
    EXPECT_EQ(text(5, 10, 55), "   PGDN-Foward   PGUP-Backup   ESC-Cancel     ");
    for (int y : {4, 6, 19})
        EXPECT_EQ(text(y, 10, 55), std::string(46, ' ')) << y;
    EXPECT_EQ(ch(10, 10), ' ');
    EXPECT_EQ(ch(55, 10), ' ');
    EXPECT_TRUE(allAttr(10, 3, 55, 6, 0x71));
    EXPECT_FALSE(console.cursorVisible);
    EXPECT_EQ(ch(9, 3), before.cells[2][8].ch); // outside the window nothing changed

    // From now on any read of the file fails, which would close the viewer: PgUp on
    // page 0 and other keys must not read.
    keys.beforeEachKey = [] { osInjectFault(OsCall::Seek, EIO); };
    // This opens the viewer anew; page 0 is read before the first key is awaited, so the fault
    // can't spoil the opening.
    ASSERT_TRUE(help(0, {key::PgUp, key::F1, 'x', key::Enter, key::Home}));
    EXPECT_TRUE(showsPage(0));
}

TEST_F(HelpViewerTest, PagingReachesPage18AndStopsThere) {
    startWith(19);
    for (int i = 0; i < 18; ++i)
        keys.queue(key::PgDn);
    ASSERT_TRUE(help(0, {}));
    EXPECT_TRUE(showsPage(18));
    keys.beforeEachKey = [] { osInjectFault(OsCall::Seek, EIO); };
    ASSERT_TRUE(help(18, {key::PgDn, key::PgDn}));
    EXPECT_TRUE(showsPage(18));
    keys.beforeEachKey = nullptr;
    // The fault was armed but no read met it; left in place, it would break the reads that PgUp
    // needs below.
    osClearFaults();
    ASSERT_TRUE(help(18, {key::PgUp, key::PgUp}));
    EXPECT_TRUE(showsPage(16));
}

TEST_F(HelpViewerTest, EscRestoresTheScreenExactly) {
    startWith(19);
    // A value that the viewer must replace, so that the 0 expected below can't be left over from
    // earlier.
    lastKey = 'q';
    EXPECT_FALSE(help(5, {key::PgDn, key::Esc}));
    EXPECT_TRUE(restored());
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(currentAttribute(), 0x07);
    EXPECT_EQ(osOpenFileCount(), 0);
    EXPECT_EQ(keys.pending(), 0u);
}

TEST_F(HelpViewerTest, AShortFileClosesTheViewerWithoutAMessage) {
    startWith(10);
    // Ten pages are numbered 0 to 9, so PgDn from page 9 asks for one the file lacks; the viewer
    // returns although no Esc was queued.
    EXPECT_FALSE(help(9, {key::PgDn}));
    EXPECT_TRUE(restored());
    keys.bottomLines.clear();
    EXPECT_FALSE(help(12, {})); // closes at once after drawing its heading
    EXPECT_TRUE(restored());
    EXPECT_TRUE(keys.bottomLines.empty());
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(osOpenFileCount(), 0);
}

TEST_F(HelpViewerTest, MissingFileShowsMessage12) {
    startWith(0);
    keys.bottomLines.clear();
    lastKey = 'q';
    // The Enter answers the message.
    EXPECT_FALSE(help(0, {key::Enter}));
    ASSERT_EQ(keys.bottomLines.size(), 1u);
    EXPECT_EQ(keys.bottomLines[0].substr(0, 29), "Unable to find the help file.");
    EXPECT_EQ(lastKey, 0);
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(currentAttribute(), 0x07);
    // Nothing else was drawn: the chart and panel are as before, the status line back.
    EXPECT_TRUE(sameLines(before, console, 24));
    EXPECT_EQ(text(25, 1, static_cast<int>(dir.size())), dir);
}

struct KeyHelp {
    KeyCode key;
    // Whether a move is under way when the key arrives; F1 then opens page 10 instead of page 0.
    bool pending;
    int page;
};

TEST_F(HelpViewerTest, ChartKeysOpenTheirPagesAndReturnToTheCellWindow) {
    const KeyHelp cases[] = {
        {key::F1, false, 0}, {key::F1, true, 10}, {key::AltK, false, 3}, {key::F9, false, 17}};
    for (const KeyHelp& c : cases) {
        SCOPED_TRACE(c.page);
        restart();
        startWith(19);
        chartCursor = ChartCursor{4, 0, 44, 6, 3, 0};
        transferMode.mode = c.pending ? kMove : kNoTransfer;
        lastKey = c.key;
        bool open = false;
        try {
            dispatchKey();
        } catch (const InputEnded&) {
            open = true;
        }
        ASSERT_TRUE(open);
        EXPECT_TRUE(showsPage(c.page));
        // The first dispatch was cut short by InputEnded, so the same key is dispatched again,
        // this time with an Esc to close the page.
        keys.queue(key::Esc);
        selectCellWindow(); // the loop dispatches from the chart's resting state
        lastKey = c.key;
        dispatchKey();
        EXPECT_EQ(console.window.left, 23);
        EXPECT_EQ(console.window.right, 44);
        EXPECT_EQ(console.window.bottom, 6);
        EXPECT_EQ(currentAttribute(), 0x07);
        EXPECT_EQ(lastKey, 0);
    }
}

TEST_F(HelpViewerTest, HelpDuringTextEntryKeepsTheTypedText) {
    writeFile("QLW.SYM", symbolFile(symbolBytes("", 30, 3, 2)));
    startWith(19);
    lastKey = '1';
    dispatchKey();
    bool sawPage9 = false;
    // The page is gone again by the end of the dispatch, so it is looked for before every key.
    keys.beforeEachKey = [&] { sawPage9 = sawPage9 || showsPage(9); };
    keys.queue({'a', 'b', key::F1, key::Esc, 'c'});
    lastKey = key::AltT;
    EXPECT_THROW(dispatchKey(), InputEnded); // still typing
    EXPECT_TRUE(sawPage9);
    EXPECT_EQ(text(2, 3, 5), "abc");
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.right, 22);
    // The text starts at column 3, so after "abc" the cursor stands at 3 + 3 = 6.
    EXPECT_EQ(cursorColumn(), 6);
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_TRUE(console.cursorVisible);
    // The hook refers to the local sawPage9 and must not outlive it.
    keys.beforeEachKey = nullptr;
}

} // namespace

namespace {

// Each help page number's row names the page its source in data/help/ holds.
TEST(HelpPageTable, EachNumberNamesThePageItsSourceHolds) {
    for (const HelpPageEntry& entry : kHelpPageTable) {
        char name[32];
        std::snprintf(name, sizeof name, "/help/page%02d.txt", entry.page);
        std::ifstream source(std::string(QUILLOW_SOURCE_DATA_DIR) + name);
        std::string first;
        ASSERT_TRUE(std::getline(source, first)) << name;
        const auto close = first.find('}');
        // rfind with position 0 matches only at the start of the line. For "{Find}" the closing
        // brace is at 5, and substr(1, 4) gives "Find".
        ASSERT_EQ(first.rfind('{', 0), 0u) << name;
        ASSERT_NE(close, std::string::npos) << name;
        EXPECT_EQ(first.substr(1, close - 1), entry.title) << name;
    }
}

} // namespace
