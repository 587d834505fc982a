#pragma once
// The text console the whole program draws on: a buffer of CP437 characters and
// attribute bytes with an output window, a cursor and a current attribute. It is
// 80 x 25, or as large as the terminal's window; the buffer is the truth, a backend only
// mirrors it to a terminal.

#include "console/screen_size.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct ScreenCell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 7;
    bool operator==(const ScreenCell&) const = default;
};

// A rectangle of the screen in absolute 1-based coordinates, inclusive.
struct ScreenRect {
    int left = 1, top = 1, right = kScreenWidth, bottom = kScreenHeight;
    constexpr int width() const { return right - left + 1; }
    constexpr int height() const { return bottom - top + 1; }
    constexpr int cells() const { return width() * height(); }
    bool onScreen() const;
    constexpr bool operator==(const ScreenRect&) const = default;
};

using TextWindow = ScreenRect;

// The contents of a rectangle of up to 80 x 25 cells: (character, attribute) pairs, row
// by row. It remembers the rectangle it was taken from, so it can only be put back where
// it fits.
struct ScreenImage {
    ScreenRect rect{1, 1, 1, 1};
    std::array<std::uint8_t, 2 * kScreenWidth * kScreenHeight> bytes{};
    constexpr std::size_t size() const { return 2 * static_cast<std::size_t>(rect.cells()); }
    std::span<const std::uint8_t> view() const { return {bytes.data(), size()}; }
};

// An image of rect made of raw (character, attribute) bytes, as a file holds them;
// false when the rectangle is off screen, larger than an image holds, or the byte count
// does not fit it.
bool makeScreenImage(const ScreenRect& rect, std::span<const std::uint8_t> bytes,
                     ScreenImage& image);

// Window, cursor and attribute: what a caller puts back after something drew elsewhere.
struct ConsoleState {
    TextWindow window;
    int cursorX = 1, cursorY = 1;
    bool cursorVisible = true;
    std::uint8_t attribute = 7;
};

// The cells of a screen, row by row, as many as its size has: a large window costs
// its own cells and no more. cells[y][x] is 0-based.
class ScreenCells {
  public:
    ScreenCells(int width, int height) { resize(width, height); }
    // Takes a new size; the cells both sizes share keep what they held.
    void resize(int width, int height);
    ScreenCell* operator[](int y) { return cells_.data() + std::size_t(y) * std::size_t(width_); }
    const ScreenCell* operator[](int y) const {
        return cells_.data() + std::size_t(y) * std::size_t(width_);
    }
    bool operator==(const ScreenCells&) const = default;

  private:
    int width_ = 0, height_ = 0;
    std::vector<ScreenCell> cells_;
};

struct Console {
    ScreenCells cells{kScreenWidth, kScreenHeight};
    int width = kScreenWidth, height = kScreenHeight;
    TextWindow window;
    int cursorX = 1, cursorY = 1; // window-relative, (1,1) is the top-left cell
    std::uint8_t attribute = 7;
    bool cursorVisible = true;
    int cursorStart = 6, cursorEnd = 7;
    int directVideo = 0;
    int mode = 3;
    // Where the contents move up and down as a whole (the chart area), so that a
    // backend may move them by the terminal's own scrolling; empty for nowhere.
    ScreenRect scrollArea{1, 1, 0, 0};
};

extern Console console;

inline int screenWidth() {
    return console.width;
}
inline int screenHeight() {
    return console.height;
}
// Sets the screen's size (at least 80 x 25, any larger size), the window to the whole
// screen; the cells both sizes share keep what they held.
void setScreenSize(int width, int height);
// A rectangle placed for the 80 x 25 screen, moved so that it keeps its distance from
// the screen's bottom-right corner: where boxes, prompts, help and the overview stand
// on a larger screen, beside the side panel at the right edge as at 80 x 25.
ScreenRect anchored(const ScreenRect& classic);
// The same for one line.
inline int anchoredY(int y) {
    return y + console.height - kScreenHeight;
}

// Absolute 1-based screen access, for backends and tests.
inline const ScreenCell& screenCell(int x, int y) {
    return console.cells[y - 1][x - 1];
}

void setWindow(int left, int top, int right, int bottom);
void moveTo(int x, int y);
void writeChar(std::uint8_t c);
void writeText(std::string_view text);
void writeFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
void clearWindow();
// Light grey on black: the attribute of a plain text screen, as a program finds it.
inline constexpr std::uint8_t kPlainTextAttribute = 7;

void setAttribute(std::uint8_t attribute);
void setBackground(int colour);
// Copies a rectangle (absolute coordinates, whatever the window) into an image and back.
ScreenImage saveRect(const ScreenRect& rect);
void restoreRect(const ScreenImage& image);
void setWindow(const ScreenRect& rect);
ConsoleState saveConsoleState();
void restoreConsoleState(const ConsoleState& state);
void insertLine();
void setScrollArea(const ScreenRect& rect);
void setColourTextMode();
void setCursorShape(int start, int end);
void setCursorOff();
int videoMode();
void setDirectVideo(int flag);

struct RawKey {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
};
// Waits for a key, showing the screen first unless the backend has a key waiting. Mouse
// events are passed over.
RawKey readRawKey();
// The same, with mouse events too (their position in mousePosition).
RawKey readRawInput();
// The screen is shown before the next key is read, keys waiting or not: for what the
// user must read before that key is acted on (a message, a prompt, the Wait box).
void showBeforeNextKey();
bool keyAvailable();
std::uint8_t readChar();
