/*
 * Draws the side panel through the program harness and checks its screen cells in columns 67 to
 * 80, rows 1 to 25. One shared check compares the text with a fixed table and works out each
 * cell's attribute from its position, so the tests pass in just three attributes. Two tests start
 * the program with different configurations; the third damages the panel and redraws it.
 */
#include "harness.h"

#include "console/cp437.h"
#include "editing/cursor.h"
#include "testing/probes.h"
#include "ui/side_panel.h"

namespace {

struct PanelLine {
    int line;
    const char* text;
};

// The panel at rest, columns 67 to 80.
const PanelLine kPanel[] = {
    {1, "              "},  {2, "    F1-Help   "},  {3, "   F10-Menu   "},  {4, "              "},
    {5, " ║   File  ║▄ "},  {6, "  ▀▀▀▀▀▀▀▀▀▀▀ "},  {7, " ║   Edit  ║▄ "},  {8, "  ▀▀▀▀▀▀▀▀▀▀▀ "},
    {9, " ║  Print  ║▄ "},  {10, "  ▀▀▀▀▀▀▀▀▀▀▀ "}, {11, " ║   Find  ║▄ "}, {12, "  ▀▀▀▀▀▀▀▀▀▀▀ "},
    {13, " ║ Symbols ║▄ "}, {14, "  ▀▀▀▀▀▀▀▀▀▀▀ "}, {15, "              "}, {16, "              "},
    {17, "              "}, {18, "              "}, {19, "              "}, {20, "              "},
    {21, "   QUILLOW    "}, {22, "              "}, {23, "              "}, {24, " Version 1.0  "},
    {25, "              "},
};

class SidePanelTest : public ProgramTest {
  protected:
    void checkPanel(std::uint8_t panel, std::uint8_t title, std::uint8_t shadow) {
        for (const PanelLine& p : kPanel)
            EXPECT_EQ(text(p.line, 67, 80), p.text) << "line " << p.line;
        for (int y = 1; y <= 25; ++y) {
            for (int x = 67; x <= 80; ++x) {
                std::uint8_t expected = panel;
                const bool titleLine = y >= 5 && y <= 13 && y % 2 == 1;
                // Buttons repeat every two rows: titles on odd rows 5 to 13, the lower shadow on
                // the even row beneath each.
                const bool shadowLine = y >= 6 && y <= 14 && y % 2 == 0;
                if (titleLine && x >= 68 && x <= 78)
                    expected = title;
                else if (titleLine && x >= 79)
                    expected = shadow;
                else if (titleLine && x == 67 && y > 5)
                    expected = shadow; // written after the shadow
                else if (shadowLine)
                    expected = shadow;
                // With 0x71, 0x17, 0x70, row 7 expects 0x70 at column 67, 0x17 at 68 to 78 and
                // 0x70 at 79 and 80; row 5 keeps 0x71 at column 67.
                EXPECT_EQ(attr(x, y), expected) << x << "," << y;
            }
        }
    }
};

TEST_F(SidePanelTest, ColourScheme) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    run();
    checkPanel(0x71, 0x17, 0x70);
}

TEST_F(SidePanelTest, MonochromeScheme) {
    writeFile("QLW.CNF", "1 0 \x0f LPT1");
    start();
    run();
    // Panel and shadow share 0x70 here, so only the colour checks can tell them apart.
    checkPanel(0x70, 0x07, 0x70);
}

TEST_F(SidePanelTest, RedrawingRestoresThePanelAndEndsAtRestOnTheCurrentCell) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    run();
    setWindow(67, 20, 80, 25); // a box drawn over the panel
    setAttribute(0x47);
    clearWindow();
    writeText("leftovers everywhere in the box");
    // The 66 and 24 given here come back below as the window's right and bottom edges.
    chartCursor = ChartCursor{5, 98, 66, 24, 3, 95};
    drawSidePanel();
    checkPanel(0x71, 0x17, 0x70);
    EXPECT_EQ(console.window.left, 45);
    EXPECT_EQ(console.window.top, 19);
    EXPECT_EQ(console.window.right, 66);
    EXPECT_EQ(console.window.bottom, 24);
    EXPECT_EQ(currentAttribute(), 0x07);
    // Writing one character shows where output lands: the window's top left cell.
    writeText("Z");
    EXPECT_EQ(ch(45, 19), 'Z');
    EXPECT_EQ(std::string(menuTitle(4)), std::string("║ Symbols ║"_cp.view()));
}

} // namespace
