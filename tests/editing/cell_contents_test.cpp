/*
 * Drives the chart program with keys and compares the console window, the cell records and the
 * chartModified flag with what is expected. The fixture writes a configuration and a symbol
 * library, starts the program and lets it run out of input; after that the tests send commands
 * straight to dispatchKey. Keys that a command reads for itself are queued beforehand. If they run
 * out in the middle of text entry, InputEnded unwinds the command and leaves the screen and cursor
 * as they stood, which lets a test look at a half-finished entry. Tests with case tables restart
 * the program for every case.
 */
#include "harness.h"
#include "symbol_fixture.h"
#include "testing/probes.h"
#include "testing/record_pool_limits.h"

#include "chart/grid.h"
#include "chart/modified.h"
#include "chart/symbols.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "os/record_pool.h"
#include "services/key_input.h"
#include "services/settings.h"
#include "testing/key_dispatch.h"

#include <cstring>
#include <vector>

namespace {

class CellContentsTest : public ProgramTest {
  protected:
    // Start-up with the given library, at rest on A1 with no keys left.
    void startWith(const std::string& library) {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        writeFile("QLW.SYM", library);
        start();
        ASSERT_EQ(run(), kInputEnded);
    }
    // Runs one chart command with these keys queued for it.
    void command(KeyCode k, std::initializer_list<KeyCode> more = {}) {
        // The command key itself goes into lastKey; the queue holds just what the command will
        // read while it runs, so it must be filled before dispatchKey.
        keys.queue(more);
        lastKey = k;
        try {
            dispatchKey();
        } catch (const InputEnded&) {
            // Set when the command was still waiting for a key. Nothing here clears it again, so a
            // test that goes on to another command has to reset it.
            stoppedInside = true;
        }
    }
    // One cell is 22 window columns wide, so for the cell at the top left this gives line y in
    // full, trailing blanks included.
    static std::string cellLine(int y) { return text(y, 1, 22); }
    bool stoppedInside = false;
};

struct EntryCase {
    const char* what;
    // Both go into the symbol record: the number of characters the field takes and the window
    // column where it starts. The field's first line is 2 in every case.
    int length, x;
    std::vector<KeyCode> keys;
    int cursorX, cursorY;           // window-relative, where the cursor waits for the next key
    std::vector<std::string> lines; // window lines 2 onwards
};

std::vector<KeyCode> typed(const std::string& s) {
    return {s.begin(), s.end()};
}
// Taking the left side by value lets a chain of typed(...) + typed(...) move its growing vector
// along instead of copying it.
std::vector<KeyCode> operator+(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(CellContentsTest, TextEntryPositionsAndWrapping) {
    const std::string blank(22, ' ');
    const EntryCase cases[] = {
        {"30: three lines of 10, jump after the 10th",
         30,
         3,
         typed("abcdefghij"),
         3,
         3,
         {"  abcdefghij          ", blank}},
        {"30: full field, further keys ignored",
         30,
         3,
         typed("abcdefghijklmnopqrstuvwxyz0123") + typed("XY") + std::vector<KeyCode>{key::Right},
         13,
         4,
         {"  abcdefghij          ", "  klmnopqrst          ", "  uvwxyz0123          ", blank}},
        {"22: lines of 7, the 22nd alone on a fourth",
         22,
         3,
         typed("ABCDEFGHIJKLMNOPQRSTUV"),
         4,
         5,
         {"  ABCDEFG             ", "  HIJKLMN             ", "  OPQRSTU             ",
          "  V                   "}},
        {"21: one line, no wrapping",
         21,
         1,
         typed("123456789012345678901"),
         22,
         2,
         {"123456789012345678901 ", blank}},
        {"Left at a wrapped line's start goes to the line above",
         30,
         3,
         typed("abcdefghij") + std::vector<KeyCode>{key::Left},
         12,
         2,
         {"  abcdefghij          "}},
        {"Backspace there blanks the last character above",
         30,
         3,
         typed("abcdefghij") + std::vector<KeyCode>{key::Backspace},
         12,
         2,
         {"  abcdefghi           "}},
        {"Backspace and Left at position 0 do nothing",
         30,
         3,
         std::vector<KeyCode>{key::Backspace, key::Left},
         3,
         2,
         {blank}},
        {"Right moves without writing, typing overwrites",
         30,
         3,
         typed("abc") + std::vector<KeyCode>{key::Left, key::Left, key::Right} + typed("Z"),
         6,
         2,
         {"  abZ                 "}},
        {"Right wraps like a character",
         30,
         3,
         std::vector<KeyCode>(11, key::Right),
         4,
         3,
         {blank, blank}},
        {"Backspace inside a line",
         30,
         3,
         typed("abc") + std::vector<KeyCode>{key::Backspace},
         5,
         2,
         {"  ab                  "}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        startWith(symbolFile(symbolBytes("", c.length, c.x, 2)));
        command('1');
        std::vector<KeyCode> all = c.keys;
        for (KeyCode k : all)
            keys.queue(k);
        // No Enter is queued, so text entry uses up the keys and stops while waiting for another.
        // That is the moment at which the cursor can be checked.
        command(key::AltT);
        ASSERT_TRUE(stoppedInside);
        stoppedInside = false;
        EXPECT_TRUE(console.cursorVisible);
        EXPECT_EQ(cursorColumn(), c.cursorX);
        EXPECT_EQ(cursorLine(), c.cursorY);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(cellLine(static_cast<int>(i) + 2), c.lines[i]) << "line " << i + 2;
    }
}

// The shipped library's fields hold common texts without breaking their words.
TEST_F(CellContentsTest, ShippedFieldsKeepWordsWhole) {
    struct Case {
        KeyCode symbol;
        const char* text;
        std::vector<std::string> lines; // window lines 1 to 5 afterwards
    };
    // Symbol 4 has lines of 14 characters. "Read user and " is exactly 14 with its last blank, so
    // "password" starts the second line although wrapping goes by characters here.
    const Case cases[] = {
        {'2',
         "water boiled?",
         {"       __.+.__        ", " .----'       '----.  ", "< water boiled?     >-",
          " '----.__   __.----'  ", "         '+'          "}},
        {'4',
         "Read user and password",
         {"    +-----+----------+", "   /Read user and   / ", "--/ password       /--",
          " /                /   ", "+---------+------+    "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        restart();
        startWith(shippedFile("QLW.SYM"));
        command(c.symbol);
        // This local vector hides the function typed inside the loop, so it is built from the
        // character range directly.
        std::vector<KeyCode> typed(c.text, c.text + std::strlen(c.text));
        typed.push_back(key::Enter);
        for (KeyCode k : typed)
            keys.queue(k);
        command(key::AltT);
        for (int y = 1; y <= 5; ++y)
            EXPECT_EQ(cellLine(y), c.lines[static_cast<std::size_t>(y - 1)]) << y;
    }
}

// With wrap = words, Enter lays the field out again at its spaces where every word fits
// its line and the lines suffice; otherwise, and by default, the text stays as typed.
TEST_F(CellContentsTest, WordWrapLaysTheTextOutAgainAtSpaces) {
    struct Case {
        const char* what;
        WrapSetting wrap;
        const char* text;
        std::vector<std::string> lines; // window lines 2 to 4 afterwards
    };
    // The field has three lines of 14. "ccccccccc dddd" is 9 + 1 + 4 = 14 and just fits the last
    // one; one more d makes 15 and would need a fourth line, so that text stays as typed.
    // "accountsreceivable" has 18 letters and fits no line, which also leaves its text alone.
    const Case cases[] = {
        {"words",
         WrapSetting::Words,
         "print the monthly report",
         {"   /print the       / ", "--/ monthly report /--", " /                /   "}},
        {"characters, the default",
         WrapSetting::Characters,
         "print the monthly report",
         {"   /print the mont  / ", "--/ hly report     /--", " /                /   "}},
        {"double blanks become one",
         WrapSetting::Words,
         "print  the   monthly report",
         {"   /print the       / ", "--/ monthly report /--", " /                /   "}},
        {"a word longer than a line",
         WrapSetting::Words,
         "see accountsreceivable",
         {"   /see accountsre  / ", "--/ ceivable       /--", " /                /   "}},
        {"words that fill every line",
         WrapSetting::Words,
         "aaaaaaaaa bbbbbbbbb ccccccccc dddd",
         {"   /aaaaaaaaa       / ", "--/ bbbbbbbbb      /--", " /  ccccccccc dddd/   "}},
        {"more lines than the field has",
         WrapSetting::Words,
         "aaaaaaaaa bbbbbbbbb ccccccccc ddddd",
         {"   /aaaaaaaaa bbbb  / ", "--/ bbbbb cccccccc /--", " /  c ddddd       /   "}},
        {"a field of one line", WrapSetting::Words, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        startWith(shippedFile("QLW.SYM"));
        settings.wrap = c.wrap;
        command('4');
        std::vector<KeyCode> typed(c.text, c.text + std::strlen(c.text));
        typed.push_back(key::Enter);
        for (KeyCode k : typed)
            keys.queue(k);
        command(key::AltT);
        for (int y = 2; y <= 4 && !c.lines.empty(); ++y)
            EXPECT_EQ(cellLine(y), c.lines[static_cast<std::size_t>(y - 2)]) << y;
        if (c.lines.empty()) continue;
        EXPECT_EQ(std::string(cellAt(0, 0)->text).substr(22, 22), cellLine(2));
    }
    // A decision's one line is never laid out again.
    restart();
    startWith(shippedFile("QLW.SYM"));
    settings.wrap = WrapSetting::Words;
    command('2');
    for (KeyCode k : typed("water  boiled?") + std::vector<KeyCode>{key::Enter})
        keys.queue(k);
    command(key::AltT);
    EXPECT_EQ(cellLine(3), "< water  boiled?    >-");
}

TEST_F(CellContentsTest, EnterCapturesTheWindowAndMarksTheChart) {
    startWith(symbolFile(symbolBytes("+--------+", 6, 2, 2)));
    command('1');
    EXPECT_EQ(chartModified, 1);
    EXPECT_EQ(cellAt(0, 0)->symbol, 1);
    // A record keeps 121 characters: five lines of 22 and the first 11 columns of the sixth. A new
    // cell is blank behind its picture, here 10 + 111.
    EXPECT_EQ(std::string(cellAt(0, 0)->text), "+--------+" + std::string(111, ' '));
    // Cleared so that the check below proves that text entry itself sets the flag.
    chartModified = 0;
    command(key::AltT, {'h', 'i', key::Enter});
    EXPECT_FALSE(stoppedInside);
    EXPECT_EQ(chartModified, 1);
    EXPECT_FALSE(console.cursorVisible);
    EXPECT_EQ(std::string(cellAt(0, 0)->text).substr(0, 25), "+--------+             hi");
    // Enter without typing still marks the chart changed.
    chartModified = 0;
    command(key::AltT, {key::Enter});
    EXPECT_EQ(chartModified, 1);
}

TEST_F(CellContentsTest, EscRestoresTheCellFromItsRecord) {
    startWith(symbolFile(symbolBytes("AAAA", 10, 1, 2)));
    command('1');
    chartModified = 0;
    command(key::AltT, {'z', 'z', key::Esc});
    // The typed letters were on the screen alone, since the record takes them over at Enter.
    // Drawing the cell from its record therefore removes them.
    EXPECT_EQ(cellLine(2), std::string(22, ' '));
    EXPECT_EQ(cellLine(1), "AAAA" + std::string(18, ' '));
    EXPECT_EQ(chartModified, 0);
    EXPECT_FALSE(console.cursorVisible);

    // On an empty cell the text block placed by the same command stays.
    lastKey = key::Right;
    dispatchKey();
    command(key::AltT, {'q', key::Esc});
    ASSERT_NE(cellAt(1, 0), nullptr);
    EXPECT_EQ(cellAt(1, 0)->symbol, 31);
    EXPECT_EQ(text(2, 23, 44), std::string(22, ' '));
}

TEST_F(CellContentsTest, PicturesAndTheCellsACellKeeps) {
    std::string full(121, 'A');
    // Line 6 past column 11, and characters outside 32..126.
    const std::string tail = "\n\n\n\n\n0123456789abcd";
    // The literal is split because a hex escape runs on over every hex digit that follows: A, B
    // and C would otherwise be read as part of \xC4 and \xB3.
    const std::string boxes = "\xC4\xC4"
                              "AB\xB3"
                              "C";
    std::string file = symbolBytes(full, 0, 0, 0) + symbolBytes("BB", 0, 0, 0) +
                       symbolBytes(tail, 0, 0, 0) + symbolBytes(boxes, 0, 0, 0);
    // The library is put together by hand here, so empty symbols fill it up to number 31.
    for (int n = 5; n <= 31; ++n)
        file += symbolBytes("", 0, 0, 0);
    startWith(file);

    command('1');
    command('2'); // a shorter picture over an occupied cell keeps the old tail
    EXPECT_EQ(cellAt(0, 0)->symbol, 2);
    EXPECT_EQ(std::string(cellAt(0, 0)->text), "BB" + std::string(119, 'A'));
    EXPECT_EQ(cellLine(1), "BB" + std::string(20, 'A'));

    lastKey = key::Down;
    dispatchKey();
    command('3');
    EXPECT_EQ(text(12, 1, 14), "0123456789abcd"); // shown while placed
    drawChart();
    EXPECT_EQ(text(12, 1, 12), "0123456789a "); // the 12th column was not kept

    lastKey = key::Down;
    dispatchKey();
    command('4');
    EXPECT_EQ(std::string(cellAt(0, 2)->text).substr(0, 3), "ABC");
    drawChart();
    EXPECT_EQ(text(13, 1, 4), "ABC "); // dropped characters pull the rest left
}

TEST_F(CellContentsTest, TypedCharactersOnLineSixPastColumn11AreNotKept) {
    startWith(symbolFile(symbolBytes("", 1, 12, 6)));
    command('1');
    command(key::AltT, {'Q', key::Enter});
    EXPECT_EQ(ch(12, 6), 'Q');
    drawChart();
    EXPECT_EQ(ch(12, 6), ' ');
}

TEST_F(CellContentsTest, SymbolsWithoutTextAndDamagedNumbers) {
    // Lengths of 0 and below both mean that there is no text to enter.
    startWith(symbolFile(symbolBytes("X", 0, 1, 1), symbolBytes("Y", -3, 1, 1)));
    for (KeyCode k : {KeyCode('1'), KeyCode('2')}) {
        command(k);
        chartModified = 0;
        const Console before = console;
        command(key::AltT, {'a'});
        EXPECT_FALSE(stoppedInside); // returned at once; the 'a' is left for the loop
        EXPECT_TRUE(before.cells == console.cells);
        EXPECT_EQ(chartModified, 0);
        // Removes the unread 'a' so that it can't reach the next symbol's commands.
        keys.clear();
    }
    cellAt(0, 0)->symbol = 40; // only a damaged chart file can give this
    command(key::AltT, {'a'});
    EXPECT_FALSE(stoppedInside);
}

TEST_F(CellContentsTest, NoMemoryForANewCell) {
    startWith(symbolFile(symbolBytes("X", 5, 1, 1)));
    osLimitAllocations(0);
    // Emptied so that the count below covers the messages of this one command.
    keys.bottomLines.clear();
    command('1', {key::Enter});
    EXPECT_EQ(cellAt(0, 0), nullptr);
    EXPECT_EQ(chartModified, 0);
    ASSERT_EQ(keys.bottomLines.size(), 1u);
    EXPECT_EQ(keys.bottomLines[0].substr(0, 33), "No room in memory for more cells.");

    // Alt+T on an empty cell: message 9, and no text entry starts.
    command(key::AltT, {key::Enter, 'a'});
    EXPECT_EQ(cellAt(0, 0), nullptr);
    EXPECT_FALSE(console.cursorVisible);
    // The message took the Enter. The 'a' is still queued, which shows that nothing went on to
    // read text.
    EXPECT_EQ(keys.pending(), 1u);
}

TEST_F(CellContentsTest, EverySymbolKeyPlacesItsSymbol) {
    useShippedData();
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    run();
    const std::vector<std::pair<KeyCode, int>> keyMap = {
        {'1', 1},  {'2', 2},  {'3', 3},  {'4', 4},  {'5', 5},  {'6', 6},  {'7', 7},
        {'8', 8},  {'9', 9},  {'0', 10}, {'!', 11}, {'@', 12}, {'#', 13}, {'$', 14},
        {'%', 15}, {'^', 16}, {'&', 17}, {'*', 18}, {'(', 19}, {')', 20}};
    std::vector<std::pair<KeyCode, int>> all = keyMap;
    // Alt with 1 to 9 gives symbols 21 to 29, and d = 10 becomes Alt+0 for symbol 30. Number 31,
    // the text block, has no key in this list; Alt+T places it on an empty cell.
    for (int d = 1; d <= 10; ++d)
        all.push_back({key::altDigit(d % 10), 20 + d});
    for (auto [k, n] : all) {
        lastKey = k;
        ASSERT_TRUE(dispatchKey()) << n;
        ASSERT_NE(currentCell(), nullptr);
        EXPECT_EQ(currentCell()->symbol, n);
        const SymbolRecord* s = symbolRecord(n);
        EXPECT_EQ(std::string(currentCell()->text), std::string(s->picture)) << n;
        // The next symbol must land on an empty cell: over an occupied one, a shorter picture
        // would keep the old tail and the text comparison would fail.
        emptyCell(chartCursor.column, chartCursor.row);
    }
}

} // namespace
