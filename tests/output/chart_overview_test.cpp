#include "output_fixture.h"
#include "symbol_fixture.h"

#include "editing/cursor.h"
#include "editing/view.h"
#include "output/chart_overview.h"
#include "output/print_range.h"
#include "testing/probes.h"

#include <cstdio>

namespace {

constexpr int kLeft = 14, kRight = 52;
const std::string kBlankLine(39, ' ');

class OverviewTest : public OutputTest {
  protected:
    // The 21 lines of the list as they stand.
    static std::vector<std::string> listLines() {
        std::vector<std::string> lines;
        for (int y = 3; y <= 23; ++y)
            lines.push_back(text(y, kLeft, kRight));
        return lines;
    }

    // Opens the overview with these keys; the list as it stood at each wait for a key.
    std::vector<std::vector<std::string>> view(std::initializer_list<KeyCode> k) {
        std::vector<std::vector<std::string>> pages;
        keys.beforeEachKey = [&] {
            if (console.window == kOverviewList) pages.push_back(listLines());
        };
        EXPECT_FALSE(command(key::AltV, k));
        keys.beforeEachKey = nullptr;
        return pages;
    }
};

// A page of the list showing `count` rows from 1-based row `first` of an empty chart,
// unless a row is given its own text.
std::vector<std::string> page(int first, int count, int special = 0, const std::string& row = "") {
    std::vector<std::string> lines(21, kBlankLine);
    for (int i = 0; i < count; ++i) {
        char number[4];
        std::snprintf(number, sizeof number, "%2d ", first + i);
        lines[static_cast<std::size_t>(i)] =
            first + i == special ? row : std::string(number) + std::string(36, ' ');
    }
    return lines;
}

struct PagingStep {
    KeyCode key; // the key that led to this page (0: the first page)
    int first, count;
};

TEST_F(OverviewTest, PagingThroughTheDefaultRange) {
    const PagingStep steps[] = {
        {0, 1, 20},          {key::PgDn, 21, 20}, {key::PgDn, 41, 20},
        {key::PgDn, 61, 20}, {key::PgDn, 81, 19}, {key::PgDn, 81, 19}, // nothing after the last
        {key::PgUp, 60, 20}, // 40 rows back from the row after 99
        {key::PgDn, 80, 20}, {key::PgUp, 60, 20}, {key::PgUp, 40, 20},
        {key::PgUp, 20, 20}, {key::PgUp, 1, 20},  {key::PgUp, 1, 20}, // the first page again
        {'x', 1, 20},                                                 // other keys do nothing
    };
    for (const PagingStep& s : steps)
        if (s.key) keys.queue(s.key);
    const auto pages = view({key::Esc});
    ASSERT_EQ(pages.size(), std::size(steps));
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], page(steps[i].first, steps[i].count)) << "step " << i;
}

TEST_F(OverviewTest, TheWindowItsHintsAndColours) {
    const Console before = console;
    Console shown;
    keys.beforeEachKey = [&] { shown = console; };
    EXPECT_FALSE(command(key::AltV, {key::Esc}));
    std::swap(console, shown);
    EXPECT_EQ(text(1, kLeft, kRight), " PGDN-Foward  PGUP-Backup  ESC-Cancel  ");
    EXPECT_EQ(text(2, kLeft, kRight), "     A     B     C     D     E     F   ");
    EXPECT_TRUE(allAttr(kLeft, 1, kRight, 1, kPanel));
    EXPECT_TRUE(allAttr(kLeft, 2, kLeft + 35, 2, kShadow));
    EXPECT_TRUE(allAttr(kLeft, 3, kRight, 22, kShadow)); // twenty rows of 39 characters
    EXPECT_EQ(text(23, kLeft, kRight), kBlankLine);
    // Nothing outside the window changed.
    for (int y = 1; y <= 25; ++y) {
        for (int x = 1; x <= 80; ++x) {
            if (y > 23 || x < kLeft || x > kRight) {
                ASSERT_EQ(screenCell(x, y), before.cells[y - 1][x - 1]) << x << "," << y;
            }
        }
    }
    std::swap(console, shown);
}

TEST_F(OverviewTest, EscRedrawsTheChartAsItWas) {
    putText(0, 0, std::string(121, 'z'));
    drawChart();
    const Console before = console;
    EXPECT_FALSE(command(key::AltV, {key::PgDn, key::Esc}));
    EXPECT_TRUE(before.cells == console.cells);
    EXPECT_EQ(console.window, currentCellRect());
    EXPECT_EQ(currentAttribute(), 0x07);
    EXPECT_EQ(lastKey, key::Esc);
}

TEST_F(OverviewTest, ThePrintRangeDecidesTheRows) {
    setRows({'3', key::Tab, '5'});
    EXPECT_EQ(view({key::PgDn, key::PgUp, key::Esc}),
              (std::vector{page(3, 3), page(3, 3), page(3, 3)}));
    for (std::initializer_list<KeyCode> empty :
         {std::initializer_list<KeyCode>{'1'}, {'7', key::Tab, '4'}}) {
        setRows(empty);
        EXPECT_EQ(view({key::PgDn, key::PgUp, key::Esc}),
                  (std::vector{page(0, 0), page(0, 0), page(0, 0)}));
    }
}

TEST_F(OverviewTest, LabelsStandInTheirColumns) {
    // Symbol 7 of the shipped library in C5, then moved to F12.
    putText(2, 4, "", 7);
    const std::string blank(6, ' ');
    EXPECT_EQ(view({key::Esc})[0],
              page(1, 20, 5, " 5 " + blank + blank + "Conn  " + blank + blank + blank));
    emptyCell(2, 4);
    putText(5, 11, "", 7);
    EXPECT_EQ(view({key::Esc})[0],
              page(1, 20, 12, "12 " + blank + blank + blank + blank + blank + "Conn  "));
}

TEST_F(OverviewTest, LabelsOfAForeignLibraryAreMadeSixCharactersLong) {
    restart();
    // Symbol 1 labelled "ab", symbol 2 "ABCDEFG" without its ending zero, symbol 3
    // with a line feed in it, symbol 4 with no label at all.
    std::string second = symbolBytes("", 0, 0, 0);
    std::memcpy(second.data() + 128, "ABCDEFG", 7);
    std::string library = symbolFile(symbolBytes("", 0, 0, 0, "ab"), second);
    std::memcpy(library.data() + 2 * 135 + 128, "x\ny", 4);
    std::memset(library.data() + 3 * 135 + 128, 0, 7);
    writeFile("QLW.SYM", library);
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    ASSERT_EQ(run(), kInputEnded);
    setConsoleBackend(&polling);
    for (int column = 0; column < 5; ++column)
        putText(column, 0, "", column + 1);
    putText(5, 0, "", 99); // a symbol number the library does not have
    const auto pages = view({key::Esc});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], page(1, 20, 1,
                             std::string(" 1 ") + "ab    " + "ABCDEF" + "x y   " + "      " +
                                 "Test  " + "      "));
}

TEST_F(OverviewTest, HelpPage14KeepsTheOverview) {
    bool sawHelp = false;
    std::vector<std::vector<std::string>> pages;
    keys.queue({key::PgDn, key::F1, key::Esc});
    keys.beforeEachKey = [&] {
        sawHelp = sawHelp || showsHelpPage(14);
        if (console.window == kOverviewList) pages.push_back(listLines());
    };
    EXPECT_FALSE(command(key::AltV, {key::PgDn, key::Esc}));
    EXPECT_TRUE(sawHelp);
    // Before PgDn, before F1, after the help (the same page) and after the next PgDn.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[1], page(21, 20));
    EXPECT_EQ(pages[2], page(21, 20));
    EXPECT_EQ(pages[3], page(41, 20));
}

} // namespace
