#include "files/chart_file_fixture.h"

#include "editing/cursor.h"
#include "services/key_input.h"
#include "services/settings.h"
#include "services/status_line.h"

#include <string>
#include <vector>

namespace {

class WholeWindowTest : public ChartFileFixture {
  public:
    static std::string lineText(int y) { return text(y, 1, screenWidth()); }

  protected:
    // A chart with a text in A1 and in F8, the last cell 160 x 50 shows, in a window
    // of that size; the keys queued after this run once the chart shows.
    void prepare(int columns, int lines) {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        writeFile("EDGES.FLW", fileRecord(1, "first", 0, 0) + fileRecord(1, "corner", 5, 7));
        keys.window = {columns, lines};
        start();
    }
    void startWithCorners(int columns, int lines) {
        prepare(columns, lines);
        run({"edges.flw"});
    }
    // Whether the screen's rectangle shows the text on one of its lines.
    static bool shows(const ScreenRect& r, const std::string& what) {
        for (int y = r.top; y <= r.bottom; ++y)
            if (text(y, r.left, r.right).find(what) != std::string::npos) return true;
        return false;
    }
    struct View {
        int column, row, cellRight, cellBottom, firstColumn, firstRow;
        bool operator==(const View&) const = default;
    };
    static View view() {
        const ChartCursor& c = chartCursor;
        return {c.column, c.row, c.cellRight, c.cellBottom, c.firstColumn, c.firstRow};
    }
};

TEST_F(WholeWindowTest, TheChartTakesTheWindowWithThePanelAtItsRightEdge) {
    startWithCorners(160, 50);
    EXPECT_EQ(screenWidth(), 160);
    EXPECT_EQ(screenHeight(), 50);
    EXPECT_EQ(viewColumns(), 6);
    EXPECT_EQ(viewRows(), 8);
    EXPECT_TRUE(shows({1, 1, 22, 6}, "first"));
    EXPECT_TRUE(shows({111, 43, 132, 48}, "corner"));
    EXPECT_EQ(text(6, 13, 14), "A1");
    // The panel's top at the right edge, its name and version at its foot.
    EXPECT_EQ(text(2, 147, 160), "    F1-Help   ");
    EXPECT_EQ(text(5, 148, 158), "║   File  ║");
    EXPECT_EQ(text(46, 147, 160), "   QUILLOW    ");
    EXPECT_EQ(text(49, 147, 160).substr(0, 9), " Version ");
    // The bottom line along the last line, as wide as the panel leaves it.
    EXPECT_EQ(text(50, 1, static_cast<int>(statusLine.size())), statusLine);
    EXPECT_EQ(statusLineWidth(), 146);
    // What is left over beside and below the cells is blank in the chart's colours.
    for (const ScreenRect& r : {ScreenRect{133, 1, 146, 49}, ScreenRect{1, 49, 146, 49}}) {
        EXPECT_EQ(text(r.top, r.left, r.right), std::string(r.width(), ' '));
        EXPECT_TRUE(allAttr(r.left, r.top, r.right, r.bottom, attr(1, 7)));
    }
}

TEST_F(WholeWindowTest, EachSizeShowsTheWholeCellsThatFit) {
    const struct {
        int columns, lines, viewColumns, viewRows;
    } cases[] = {
        {80, 25, 3, 4},
        {101, 31, 3, 5},
        {102, 31, 4, 5},
        {146, 49, 6, 8},
        {160, 200, 6, 33},
        {300, 200, 6, 33},
        {1000, 400, 6, 66},
        // Heights that are a multiple of 6: the bottom line takes a line of the last row.
        {80, 30, 3, 4},
        {102, 48, 4, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.lines));
        restart();
        startWithCorners(c.columns, c.lines);
        EXPECT_EQ(screenWidth(), c.columns);
        EXPECT_EQ(screenHeight(), c.lines);
        EXPECT_EQ(viewColumns(), c.viewColumns);
        EXPECT_EQ(viewRows(), c.viewRows);
        EXPECT_EQ(text(2, c.columns - 13, c.columns), "    F1-Help   ");
        EXPECT_EQ(text(c.lines - 1, c.columns - 13, c.columns).substr(0, 9), " Version ");
        EXPECT_EQ(text(c.lines, 1, static_cast<int>(statusLine.size())), statusLine);
        // Right of column F the chart area stays blank up to the panel.
        const int right = c.columns - kPanelWidth;
        if (right > 6 * kCellWidth) {
            EXPECT_EQ(text(3, 6 * kCellWidth + 1, right), std::string(right - 6 * kCellWidth, ' '));
        }
    }
}

TEST_F(WholeWindowTest, KeysAndClicksMoveByTheCellsShown) {
    const struct {
        const char* what;
        std::vector<KeyCode> keys;
        View to;
    } cases[] = {
        {"End reaches F without scrolling", {key::End}, {5, 0, 132, 6, 0, 0}},
        {"Down within the eight rows moves the marker",
         {key::Down, key::Down},
         {0, 2, 22, 18, 0, 0}},
        {"PgDn goes down the rows shown", {key::PgDn}, {0, 8, 22, 6, 0, 8}},
        {"PgDn, PgUp come back", {key::PgDn, key::PgDn, key::PgUp}, {0, 8, 22, 6, 0, 8}},
        {"Ctrl+End shows the last eight rows", {key::CtrlEnd}, {0, 98, 22, 48, 0, 91}},
        {"PgDn near the end stops on the last row",
         {key::CtrlEnd, key::PgUp, key::PgDn},
         {0, 98, 22, 48, 0, 91}},
        {"Down past row 8 scrolls by one",
         std::vector<KeyCode>(8, key::Down),
         {0, 8, 22, 48, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        prepare(160, 50);
        for (KeyCode k : c.keys)
            keys.queue(k);
        run({"edges.flw"});
        EXPECT_EQ(view(), c.to);
    }
    restart();
    // A click in F8 and one in the blank beside the cells.
    prepare(160, 50);
    keys.queueMouse(key::MouseClick, 120, 45);
    keys.queueMouse(key::MouseClick, 140, 10);
    run({"edges.flw"});
    EXPECT_EQ(view(), (View{5, 7, 132, 48, 0, 0}));
    EXPECT_EQ(text(48, 123, 124), "F8");
}

// Every cell of the screen now, as the buffer holds it.
std::vector<ScreenCell> screenNow() {
    std::vector<ScreenCell> cells;
    for (int y = 1; y <= screenHeight(); ++y)
        for (int x = 1; x <= screenWidth(); ++x)
            cells.push_back(screenCell(x, y));
    return cells;
}

TEST_F(WholeWindowTest, AResizeLaysTheScreenOutAgainWithTheCursorInView) {
    // The reference: the same keys in an 80 x 25 window.
    prepare(80, 25);
    for (int i = 0; i < 7; ++i)
        keys.queue(key::Down);
    run({"edges.flw"});
    const std::vector<ScreenCell> classic = screenNow();
    const View classicView = view();
    EXPECT_EQ(classicView, (View{0, 7, 22, 24, 0, 4}));

    restart();
    prepare(160, 50);
    for (int i = 0; i < 7; ++i)
        keys.queue(key::Down);
    keys.queueResize(80, 25);
    run({"edges.flw"});
    EXPECT_EQ(screenWidth(), 80);
    EXPECT_EQ(view(), classicView);
    EXPECT_TRUE(screenNow() == classic) << "the screen after the resize is the 80 x 25 one";

    // Larger again, then smaller than 80 x 25: the screen keeps its smallest layout.
    restart();
    prepare(80, 25);
    keys.queueResize(124, 37);
    keys.queue(key::PgDn);
    keys.queueResize(70, 20);
    run({"edges.flw"});
    EXPECT_EQ(screenWidth(), 80);
    EXPECT_EQ(screenHeight(), 25);
    EXPECT_EQ(view(), (View{0, 6, 22, 6, 0, 6}));
    EXPECT_EQ(text(2, 67, 80), "    F1-Help   ");
}

// Each way a window changes size is laid out at once, the cursor's cell in view: a
// change of width alone too, and a shrink that leaves the cell beyond the cells shown.
TEST_F(WholeWindowTest, EveryResizeKeepsTheCursorsCellOnTheScreen) {
    std::vector<KeyCode> toF8(7, key::Down);
    toF8.insert(toF8.begin(), key::End);
    const struct {
        const char* what;
        WindowSize from, to;
        std::vector<KeyCode> keys;
    } cases[] = {
        {"wider only", {80, 25}, {160, 25}, {}},
        {"narrower only, the cursor in F", {160, 50}, {80, 50}, {key::End}},
        {"smaller both ways, the cursor in F8", {160, 50}, {80, 25}, toF8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        prepare(c.from.columns, c.from.lines);
        for (KeyCode k : c.keys)
            keys.queue(k);
        keys.queueResize(c.to.columns, c.to.lines);
        run({"edges.flw"});
        EXPECT_EQ(screenWidth(), c.to.columns);
        EXPECT_EQ(screenHeight(), c.to.lines);
        EXPECT_EQ(text(2, c.to.columns - 13, c.to.columns), "    F1-Help   ");
        const View v = view();
        EXPECT_GE(v.column, v.firstColumn);
        EXPECT_LT(v.column, v.firstColumn + viewColumns());
        EXPECT_GE(v.row, v.firstRow);
        EXPECT_LT(v.row, v.firstRow + viewRows());
        // The cell's name stands in its frame on the screen.
        const std::string name =
            std::string(1, static_cast<char>('A' + v.column)) + std::to_string(v.row + 1);
        EXPECT_EQ(
            text(v.cellBottom, v.cellRight - 9, v.cellRight - 10 + static_cast<int>(name.size())),
            name);
    }
}

// What the screen shows, each line's text and attributes, and, where the cursor shows
// (where the keys type at it), the window, the cursor and the attribute, in words.
std::vector<std::string> shownNow() {
    std::vector<std::string> shown;
    for (int y = 1; y <= screenHeight(); ++y) {
        std::string attributes;
        for (int x = 1; x <= screenWidth(); ++x)
            attributes += std::to_string(screenCell(x, y).attr) + " ";
        shown.push_back(std::to_string(y) + ": " + WholeWindowTest::lineText(y) + " | " +
                        attributes);
    }
    const TextWindow& w = console.window;
    shown.push_back(!console.cursorVisible
                        ? "cursor hidden"
                        : "window " + std::to_string(w.left) + "," + std::to_string(w.top) +
                              " to " + std::to_string(w.right) + "," + std::to_string(w.bottom) +
                              ", cursor " + std::to_string(console.cursorX) + "," +
                              std::to_string(console.cursorY) + ", attribute " +
                              std::to_string(console.attribute));
    return shown;
}

// The first line in which two screens differ, both ways, or "" where none does.
std::string firstDifference(const std::vector<std::string>& got,
                            const std::vector<std::string>& wanted) {
    for (std::size_t i = 0; i < std::min(got.size(), wanted.size()); ++i)
        if (got[i] != wanted[i]) return "got\n" + got[i] + "\nwanted\n" + wanted[i];
    return got.size() == wanted.size() ? "" : "screens of different heights";
}

// A resize while a box waits for keys lays the screen out at once, with the box at its
// new place holding what it held: the screen is the one the same keys give in a window
// of the new size from the start, and the keys after it go on where the box was.
TEST_F(WholeWindowTest, AResizeWhileABoxIsOpenLaysTheScreenOutAtOnce) {
    const struct {
        const char* what;
        std::vector<KeyCode> before, after;
        WindowSize from, to;
    } cases[] = {
        {"help, on its second page", {key::F1, key::PgDn}, {key::PgDn}, {160, 50}, {100, 30}},
        {"a prompt with text typed", {key::AltG, 'B', '1'}, {'2'}, {160, 50}, {100, 30}},
        {"help over a prompt, then the prompt",
         {key::AltG, 'c', key::F1},
         {key::Esc, '3'},
         {100, 30},
         {200, 60}},
        {"a question", {key::AltI}, {}, {80, 25}, {130, 40}},
        {"the menu bar", {key::F10, key::Down, key::Down}, {key::Down}, {160, 50}, {100, 30}},
        {"a pull-down menu",
         {key::F10, key::Down, key::Enter, key::Down},
         {key::Down},
         {160, 50},
         {90, 26}},
        {"the longer Edit menu, shorter",
         {key::F10, key::Down, key::Enter, key::Up},
         {key::Up},
         {80, 40},
         {80, 25}},
        {"the file list, scrolled",
         std::vector<KeyCode>(8, key::Down),
         {key::Up},
         {160, 50},
         {100, 30}},
        {"the overview", {key::AltV}, {key::PgDn}, {160, 50}, {100, 30}},
        {"text typed into a cell", {key::AltT, 'a', 'b', 'c'}, {'d'}, {160, 50}, {100, 30}},
        {"help over text typed",
         {key::AltT, 'a', 'b', key::F1},
         {key::Esc, 'c'},
         {160, 50},
         {100, 30}},
        {"a message", {key::AltF, 'z', 'z', key::Enter}, {}, {160, 50}, {100, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<KeyCode> before = c.before;
        if (std::string(c.what).starts_with("the file list"))
            before.insert(before.begin(), key::F3);
        const auto session = [&](WindowSize first, bool resized, bool carryOn) {
            restart();
            useShippedData();
            for (int i = 0; i < 9; ++i)
                writeFile("C" + std::to_string(i) + ".FLW", "");
            prepare(first.columns, first.lines);
            for (KeyCode k : before)
                keys.queue(k);
            if (resized) keys.queueResize(c.to.columns, c.to.lines);
            if (carryOn)
                for (KeyCode k : c.after)
                    keys.queue(k);
            run({"edges.flw"});
            return shownNow();
        };
        const auto wanted = session(c.to, false, false);
        EXPECT_EQ(firstDifference(session(c.from, true, false), wanted), "")
            << "the screen right after the resize";
        const auto wantedAfter = session(c.to, false, true);
        EXPECT_EQ(firstDifference(session(c.from, true, true), wantedAfter), "")
            << "the keys after the resize";
    }
}

// A resize while the title screen waits is laid out before anything else is drawn.
TEST_F(WholeWindowTest, AResizeDuringTheTitleIsLaidOutBeforeTheFirstMessage) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    keys.window = {160, 50};
    keys.queueResize(100, 30);
    keys.queue({' ', key::Enter});
    std::vector<std::string> bottom;
    keys.beforeEachKey = [&] {
        bottom.push_back(std::to_string(screenWidth()) + " x " + std::to_string(screenHeight()) +
                         ": " + text(screenHeight(), 1, 32));
    };
    run({"no name.flw"});
    ASSERT_EQ(bottom.size(), 4u);
    EXPECT_EQ(bottom[2], "100 x 30: Unable to access the named file.");
}

// Typing goes on across a resize, and Enter keeps all of it.
TEST_F(WholeWindowTest, TextTypedAcrossAResizeIsKept) {
    prepare(160, 50);
    keys.queue({key::AltT, 'a', 'b', 'c', key::Enter});
    run({"edges.flw"});
    const std::string typed = textAt(0, 0);
    EXPECT_NE(typed.find("abc"), std::string::npos);
    restart();
    prepare(160, 50);
    keys.queue({key::AltT, 'a', 'b'});
    keys.queueResize(90, 30);
    keys.queue({'c', key::Enter});
    run({"edges.flw"});
    EXPECT_EQ(textAt(0, 0), typed);
}

TEST_F(WholeWindowTest, TheClassicSettingKeepsThe80By25Screen) {
    prepare(80, 25);
    keys.queue(key::End);
    run({"edges.flw"});
    const std::vector<ScreenCell> classic = screenNow();
    restart();
    prepare(160, 50);
    settings.screen = ScreenSetting::Classic;
    keys.queue(key::End);
    keys.queueResize(200, 60);
    run({"edges.flw"});
    EXPECT_EQ(screenWidth(), 80);
    EXPECT_EQ(screenHeight(), 25);
    EXPECT_TRUE(screenNow() == classic);
}

// Boxes, prompts, the help viewer and the overview keep their distance from the screen's
// bottom-right corner: what each shows at 160 x 50 is what it shows at 80 x 25, moved.
TEST_F(WholeWindowTest, BoxesStandAnchoredToTheBottomRightCorner) {
    const struct {
        const char* what;
        KeyCode key;
        ScreenRect classic;
    } cases[] = {
        {"help", key::F1, {10, 3, 55, 19}},
        {"a dialog", key::AltG, {67, 20, 80, 25}},
        {"the overview", key::AltV, {14, 1, 52, 23}},
        {"the file picker", key::F3, {67, 15, 80, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        useShippedData();
        prepare(80, 25);
        keys.queue(c.key);
        run({"edges.flw"});
        std::vector<std::string> classic;
        for (int y = c.classic.top; y <= c.classic.bottom; ++y)
            classic.push_back(text(y, c.classic.left, c.classic.right));
        restart();
        useShippedData();
        prepare(160, 50);
        keys.queue(c.key);
        run({"edges.flw"});
        const ScreenRect moved = anchored(c.classic);
        EXPECT_EQ(moved.bottom, c.classic.bottom + 25);
        std::vector<std::string> shown;
        for (int y = moved.top; y <= moved.bottom; ++y)
            shown.push_back(text(y, moved.left, moved.right));
        EXPECT_EQ(shown, classic);
    }
}

TEST_F(WholeWindowTest, TheEditMenuListsUndoRedoAndLineFrom32Lines) {
    const struct {
        int lines;
        bool extras;
    } cases[] = {{25, false}, {31, false}, {32, true}, {50, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        restart();
        prepare(80, c.lines);
        keys.queue({key::F10, key::Down, key::Enter});
        run({"edges.flw"});
        EXPECT_EQ(text(19, 68, 78), "│  Delete │");
        EXPECT_EQ(text(21, 68, 78) == "│   Undo  │", c.extras);
        EXPECT_EQ(text(23, 68, 78) == "│   Redo  │", c.extras);
        EXPECT_EQ(text(25, 68, 78) == "│   Line  │", c.extras);
        // The menu help box's title stays in sight under the longer menu.
        if (c.extras) {
            EXPECT_EQ(text(c.lines - 5, 68, 78), "│Menu help│");
        }
    }
    // Line, chosen from the menu, marks the current cell as the start of a line; Esc
    // puts back the panel under the longer menu.
    restart();
    prepare(80, 32);
    keys.queue({key::F10, key::Down, key::Enter, key::Up, key::Enter});
    run({"edges.flw"});
    EXPECT_EQ(text(6, 13, 19), "A1 Line");
    EXPECT_EQ(text(21, 67, 80), std::string(14, ' '));
}

} // namespace
