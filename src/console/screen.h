#pragma once
// The 80 x 25 text console the whole program draws on: a buffer of CP437 characters
// and attribute bytes with an output window, a cursor and a current attribute. The
// buffer is the truth; a backend only mirrors it to a terminal.

#include <cstdint>
#include <string_view>

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

struct ScreenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
    bool operator==(const ScreenCell&) const = default;
};

struct TextWindow {
    int left = 1, top = 1, right = kScreenWidth, bottom = kScreenHeight;
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

struct Console {
    ScreenCell cells[kScreenHeight][kScreenWidth];
    TextWindow window;
    int cursorX = 1, cursorY = 1; // window-relative, (1,1) is the top-left cell
    std::uint8_t attribute = 7;
    bool cursorVisible = true;
    int cursorStart = 6, cursorEnd = 7;
    int directVideo = 0;
    int mode = 3;
};

extern Console console;

// Absolute 1-based screen access, for backends and tests.
inline const ScreenCell& screenCell(int x, int y) { return console.cells[y - 1][x - 1]; }

void resetConsole();

void setWindow(int left, int top, int right, int bottom);
void moveTo(int x, int y);
int cursorColumn(); // window-relative
int cursorLine();
void writeChar(std::uint8_t c);
void writeText(std::string_view text);
void writeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void clearWindow();
void setAttribute(std::uint8_t attribute);
std::uint8_t currentAttribute();
void setBackground(int colour);
// Screen images are (character, attribute) pairs, row by row; absolute coordinates.
void saveRect(int left, int top, int right, int bottom, std::uint8_t* image);
void restoreRect(int left, int top, int right, int bottom, const std::uint8_t* image);
void insertLine();
void setColourTextMode();
void setCursorShape(int start, int end);
void setCursorOff();
int videoMode();
void setDirectVideo(int flag);

struct RawKey {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
};
RawKey readRawKey();
bool keyAvailable();
std::uint8_t readChar();
