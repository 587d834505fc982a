/*
 * Checks the text screen of 80 columns by 25 lines and the conversion between UTF-8 and code page
 * 437. The screen tests drive shared console state: a window, a cursor, a current attribute and
 * the cursor's visibility. Cursor positions count from 1 inside the window, while text() and
 * attr() read back by screen position, text() taking the line first and attr() the column first.
 * Since later writes depend on the state left by earlier ones, the order of calls within a test
 * matters.
 */
#include "harness.h"

#include "console/cp437.h"
#include "testing/probes.h"

#include <cstring>

namespace {

class ScreenTest : public ProgramTest {};

TEST_F(ScreenTest, WritingWrapsAtTheWindowEdgeAndScrollsBelowItsBottom) {
    setWindow(67, 1, 80, 3);
    writeText("ABCDEFGHIJKLMNO"); // 15 characters in a 14-column window
    EXPECT_EQ(text(1, 67, 80), "ABCDEFGHIJKLMN");
    EXPECT_EQ(text(2, 67, 67), "O");
    EXPECT_EQ(cursorColumn(), 2);
    EXPECT_EQ(cursorLine(), 2);

    // A 14-character string exactly fills a line and leaves the cursor on the next one.
    setWindow(67, 1, 80, 3);
    clearWindow();
    writeText("12345678901234");
    EXPECT_EQ(cursorColumn(), 1);
    EXPECT_EQ(cursorLine(), 2);

    // "\n" alone on the bottom line scrolls and keeps the column.
    setWindow(1, 1, 10, 3);
    clearWindow();
    writeText("top\r\nmid\r\nbot");
    setAttribute(0x17);
    writeText("\n");
    EXPECT_EQ(text(1, 1, 10), "mid       ");
    EXPECT_EQ(text(2, 1, 10), "bot       ");
    EXPECT_EQ(text(3, 1, 10), "          ");
    EXPECT_EQ(attr(1, 3), 0x17); // the new line is blank in the current attribute
    EXPECT_EQ(cursorColumn(), 4);
    EXPECT_EQ(cursorLine(), 3);
}

TEST_F(ScreenTest, ControlCharacters) {
    setWindow(5, 5, 20, 8);
    // Backspace moves without erasing: from column 3 back to 1, where X replaces a and b stays.
    writeText("ab\b\bX");
    EXPECT_EQ(text(5, 5, 7), "Xb ");
    writeText("\r\b"); // backspace at the left edge does nothing
    EXPECT_EQ(cursorColumn(), 1);
    writeText("\a");
    EXPECT_EQ(keys.bells, 1);
    EXPECT_EQ(text(5, 5, 7), "Xb "); // the bell is not stored
    // The line feed goes down and the return goes to column 1, so Y lands at the window's left
    // edge, screen column 5.
    writeText("\n\rY");
    EXPECT_EQ(text(6, 5, 5), "Y");
}

TEST_F(ScreenTest, WindowAndCursorMovesOutsideTheScreenAreIgnored) {
    setWindow(1, 25, 66, 25);
    moveTo(10, 1);
    setWindow(-21, -5, 0, 0);
    setWindow(10, 1, 5, 3);  // right edge left of the left edge
    setWindow(70, 1, 81, 3); // leaves the screen
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.top, 25);
    EXPECT_EQ(cursorColumn(), 10);
    moveTo(67, 1); // beyond the window's width
    moveTo(1, 2);
    EXPECT_EQ(cursorColumn(), 10);
    EXPECT_EQ(cursorLine(), 1);
}

TEST_F(ScreenTest, AttributesClearSaveRestoreAndInsertLine) {
    setAttribute(0x71);
    // Only the high four bits are replaced: 0x71 with background 4 becomes 0x41, keeping
    // foreground 1.
    setBackground(4);
    EXPECT_EQ(currentAttribute(), 0x41);
    setWindow(3, 3, 6, 6);
    clearWindow();
    EXPECT_TRUE(allAttr(3, 3, 6, 6, 0x41));
    EXPECT_EQ(attr(2, 3), 7);

    // 15 characters in a window of 4 by 4 leave its last cell free, so nothing scrolls yet.
    writeText("111122223333444");
    moveTo(4, 4);
    writeChar('4'); // the window's last cell: written, then the window scrolls
    EXPECT_EQ(text(3, 3, 6), "2222");
    EXPECT_EQ(text(5, 3, 6), "4444");
    EXPECT_EQ(text(6, 3, 6), "    ");
    EXPECT_EQ(cursorLine(), 4);
    clearWindow();
    writeText("111122223333444");
    const ScreenImage image = saveRect({3, 3, 6, 6});
    // Two bytes a cell, character then attribute, line by line: the fourth line starts at byte 24,
    // and byte 30 is the character of the unwritten last cell.
    ASSERT_EQ(image.size(), 2u * 4 * 4);
    EXPECT_EQ(image.bytes[0], '1');
    EXPECT_EQ(image.bytes[1], 0x41);
    EXPECT_EQ(image.bytes[2 * 4 * 3], '4');
    EXPECT_EQ(image.bytes[2 * 4 * 4 - 2], ' ');

    moveTo(1, 2);
    // Differs from the 0x41 of the cleared window, to show that the inserted line takes the
    // current attribute.
    setAttribute(0x07);
    insertLine();
    EXPECT_EQ(text(3, 3, 6), "1111");
    EXPECT_EQ(text(4, 3, 6), "    ");
    EXPECT_EQ(attr(3, 4), 0x07);
    EXPECT_EQ(text(5, 3, 6), "2222");
    EXPECT_EQ(text(6, 3, 6), "3333"); // the bottom line is lost

    restoreRect(image);
    EXPECT_EQ(text(4, 3, 6), "2222");
    EXPECT_EQ(text(6, 3, 6), "444 ");
    EXPECT_EQ(attr(6, 6), 0x41);
}

TEST_F(ScreenTest, ImagesFitOnlyTheirRectangleAndStateComesBack) {
    ScreenImage image;
    const std::uint8_t four[8] = {'a', 0x12, 'b', 0x12, 'c', 0x34, 'd', 0x34};
    EXPECT_FALSE(makeScreenImage({1, 1, 3, 1}, four, image));     // 3 cells, 4 given
    // Four cells wide, so the count matches and only the position can refuse it.
    EXPECT_FALSE(makeScreenImage({79, 25, 82, 25}, four, image)); // off the screen
    ASSERT_TRUE(makeScreenImage({79, 24, 80, 25}, four, image));
    restoreRect(image);
    EXPECT_EQ(text(24, 79, 80), "ab");
    EXPECT_EQ(text(25, 79, 80), "cd");
    EXPECT_EQ(attr(80, 25), 0x34);
    EXPECT_EQ(saveRect({0, 0, 5, 5}).size(), 2u); // refused: the empty default image

    setWindow(5, 5, 20, 10);
    moveTo(3, 2);
    setAttribute(0x1E);
    setCursorOff();
    const ConsoleState state = saveConsoleState();
    setWindow(1, 1, 80, 25);
    setAttribute(0x70);
    // Also makes the cursor visible again, so the restore has a hidden cursor to bring back.
    setCursorShape(6, 7);
    restoreConsoleState(state);
    EXPECT_EQ(console.window, (ScreenRect{5, 5, 20, 10}));
    EXPECT_EQ(cursorColumn(), 3);
    EXPECT_EQ(cursorLine(), 2);
    EXPECT_EQ(currentAttribute(), 0x1E);
    EXPECT_FALSE(console.cursorVisible);
}

TEST_F(ScreenTest, ModesCursorAndKeys) {
    setWindow(10, 10, 20, 20);
    setColourTextMode();
    EXPECT_EQ(console.window.left, 1);
    EXPECT_EQ(console.window.bottom, 25);
    setCursorOff();
    EXPECT_FALSE(console.cursorVisible);
    setCursorShape(6, 7);
    EXPECT_TRUE(console.cursorVisible);
    keys.mode = 7;
    EXPECT_EQ(videoMode(), 7);

    keys.queue({'a', key::F1});
    EXPECT_TRUE(keyAvailable());
    EXPECT_EQ(readChar(), 'a');
    // A key without a character gives 0 and its scan code: F1, decoded as 315 in the key tests, is
    // 256 + 59.
    const RawKey f1 = readRawKey();
    EXPECT_EQ(f1.ch, 0);
    EXPECT_EQ(f1.scan, 59);
    EXPECT_FALSE(keyAvailable());
}

TEST(Cp437, LiteralsBecomeScreenBytes) {
    constexpr auto title = "│ Warning │"_cp;
    // Counted in screen bytes: each vertical bar takes three bytes in UTF-8 but one here.
    static_assert(title.size == 11);
    EXPECT_EQ(static_cast<unsigned char>(title.bytes[0]), 0xB3);
    EXPECT_EQ(std::string(title.view().substr(1, 9)), " Warning ");
    constexpr auto arrows = "\x18↑·▄\n"_cp;
    // A raw 0x18 passes through and the arrow maps to that same byte; the line feed stays a
    // control character.
    EXPECT_EQ(std::string(arrows.view()), std::string("\x18\x18\xFA\xDC\n"));
    // The euro sign has no place in the code page and becomes a question mark.
    EXPECT_EQ(cp437::fromUtf8("ä→é€"), std::string("\x84\x1A\x82?"));
    for (int code = 1; code < 256; ++code) {
        // Round trip for the codes outside printable ASCII, 1 to 31 and 127 to 255; zero is left
        // out.
        if (code < 32 || code >= 127) {
            EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(static_cast<unsigned char>(code))),
                      std::string(1, static_cast<char>(code)))
                << code;
        }
    }
    EXPECT_EQ(cp437::asciiLookAlike(0xC4), '-');
    EXPECT_EQ(cp437::asciiLookAlike(0xBA), '|');
    EXPECT_EQ(cp437::asciiLookAlike(0xDA), '+');
}

} // namespace
