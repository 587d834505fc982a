/*
 * Checks the dialog boxes against the simulated screen: showDialog draws over the side panel, then
 * text and colours are read back from the console. The cases cover one box cell by cell, the cells
 * a box leaves unwritten, the texts of numbers 1 to 12, and numbers outside that range. Drawing
 * also leaves window, attribute and cursor set for the box, so these are checked too.
 */
#include "dialog_fixture.h"

#include "console/cp437.h"
#include "testing/probes.h"
#include "ui/dialogs.h"
#include "ui/side_panel.h"

#include <cstring>

namespace {

using DialogsTest = DialogTest;

TEST_F(DialogsTest, SaveFileDialogOnAFreshPanel) {
    const Console before = console;
    showDialog(dialog::SaveFile);
    expectLines({
        {20, " │ Warning │▄ ", "phhhhhhhhhhhss"},
        {21, "  ▀▀▀▀▀▀▀▀▀▀▀ ", "ssssssssssssss"},
        {22, "  Save file?  ", "pppppppppppppp"},
        {23, "  [Y]es [N]o  ", "pppppppppppppp"},
        {24, " ──────────── ", "pppppppppppppp"},
        {25, " ESC cancels  ", "pppppppppppppp"},
    });
    // Nothing else changed.
    EXPECT_TRUE(sameLines(before, console, 19));
    for (int y = 20; y <= 25; ++y)
        EXPECT_EQ(std::memcmp(before.cells[y - 1], console.cells[y - 1], 66 * sizeof(ScreenCell)),
                  0);
    EXPECT_EQ(console.window, kDialogWindow);
    EXPECT_EQ(currentAttribute(), kPanel);
    EXPECT_EQ(cursorColumn(), 13);
    EXPECT_EQ(cursorLine(), 6);
    EXPECT_FALSE(console.cursorVisible);
}

TEST_F(DialogsTest, NothingIsClearedFirst) {
    setWindow(kDialogWindow);
    setAttribute(0x2E);
    for (int i = 0; i < 14 * 6 - 1; ++i)
        writeChar('#'); // all but (80,25), or it would scroll
    showDialog(dialog::Default);
    // Column 67 of the title line and column 79 of the last line keep their '#', so a box looks
    // right only on a panel drawn beforehand.
    EXPECT_EQ(ch(67, 20), '#');
    EXPECT_EQ(attr(67, 20), 0x2E);
    EXPECT_EQ(text(25, 67, 80), " ESC cancels# ");
    EXPECT_EQ(attr(79, 25), 0x2E);
    EXPECT_EQ(text(23, 67, 80), "[QLW.SYM·····]");
    EXPECT_EQ(text(20, 68, 80), "│ Default │▄ ");
}

struct DialogText {
    int n;
    const char* title;
    const char* line3;
    const char* line4;
};

TEST_F(DialogsTest, EveryDialogsTitleAndPrompt) {
    const DialogText table[] = {
        {1, "│ Set rows│", "First row [··]", " Last row [··]"},
        {2, "│  Delete │", "  [R]ow       ", "  [C]olumn    "},
        {3, "│  Insert │", "  [R]ow       ", "  [C]olumn    "},
        {4, "│ Save as │", "  Enter name  ", "  [········]  "},
        {5, "│ New path│", "  Enter path  ", "[············]"},
        {6, "│  Go to  │", "  Enter cell  ", "    [···]     "},
        {7, "│ Warning │", "  Save file?  ", "  [Y]es [N]o  "},
        {8, "│   Find  │", "  Enter text  ", "[············]"},
        {9, "│   Wait  │", "   Printing   ", "   Flowchart  "},
        {10, "│ Print to│", "  [P]rinter   ", "  [F]ile      "},
        {11, "│ Default │", " Symbol file  ", "[QLW.SYM·····]"},
        {12, "│ Changed │", "  Overwrite?  ", "  [Y]es [N]o  "},
    };
    for (const DialogText& d : table) {
        SCOPED_TRACE(d.n);
        // A fresh panel supplies the blanks in the cells that showDialog skips.
        drawSidePanel();
        showDialog(d.n);
        EXPECT_EQ(boxText(20), std::string(" ") + d.title + "▄ ");
        EXPECT_EQ(boxText(21), "  ▀▀▀▀▀▀▀▀▀▀▀ ");
        EXPECT_EQ(boxText(22), d.line3);
        EXPECT_EQ(boxText(23), d.line4);
        EXPECT_EQ(boxText(24), " ──────────── ");
        EXPECT_EQ(boxText(25), " ESC cancels  ");
        EXPECT_EQ(boxColours(20), "phhhhhhhhhhhss");
        EXPECT_EQ(std::string(dialogTitle(d.n)), cp437::fromUtf8(d.title));
    }
    drawSidePanel();
    const Console before = console;
    for (int n : {0, 13, -1}) {
        showDialog(n);
        EXPECT_TRUE(dialogTitle(n).empty());
        EXPECT_TRUE(dialogPrompt(n).empty());
    }
    EXPECT_TRUE(before.cells == console.cells);
}

} // namespace
