/*
 * Keeps a text screen in memory and lets a backend show it. Writing, scrolling and saving or
 * restoring rectangles change only the cells and the cursor in the shared console object; the
 * backend is handed that object when a key is read or polled, so output appears then. Windows are
 * held in absolute 1-based cells, while the cursor counts from 1 inside the window. A backend must
 * be set before any key is read or polled.
 */
#include "console/screen.h"

#include "console/backend.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

Console console;

namespace {

ConsoleBackend* activeBackend = nullptr;
bool (*unsavedChangesProbe)() = nullptr;

// Takes absolute 1-based coordinates and checks nothing: callers keep to the window or to a
// rectangle that passed onScreen().
ScreenCell& at(int x, int y) {
    return console.cells[y - 1][x - 1];
}

void blankLine(int y) {
    for (int x = console.window.left; x <= console.window.right; ++x)
        at(x, y) = {' ', console.attribute};
}

void scrollWindowUp() {
    const TextWindow& w = console.window;
    // Goes from the top down, so each row is read before it is overwritten.
    for (int y = w.top; y < w.bottom; ++y)
        for (int x = w.left; x <= w.right; ++x)
            at(x, y) = at(x, y + 1);
    blankLine(w.bottom);
}

// Keeps the column; on the window's last row the text moves up instead of the cursor moving down.
void lineFeed() {
    if (console.cursorY < console.window.height()) {
        ++console.cursorY;
    } else {
        scrollWindowUp();
    }
}

// The column of a cell at x at 80 x 25, anchored as anchored() anchors a rectangle.
int anchoredX(int x) {
    // Keeps the distance to the right edge: at a width of 100, column 10 becomes 30.
    return x + console.width - kScreenWidth;
}

} // namespace

void setConsoleBackend(ConsoleBackend* backend) {
    activeBackend = backend;
}
ConsoleBackend& consoleBackend() {
    return *activeBackend;
}

void setUnsavedChangesProbe(bool (*probe)()) {
    unsavedChangesProbe = probe;
}
bool hasUnsavedChanges() {
    return unsavedChangesProbe && unsavedChangesProbe();
}

bool ScreenRect::onScreen() const {
    return left >= 1 && top >= 1 && right <= console.width && bottom <= console.height &&
           right >= left && bottom >= top;
}

void ScreenCells::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    std::vector<ScreenCell> cells(std::size_t(width) * std::size_t(height));
    // Keeps the top left part that both sizes share. The old rows are still read here, so the
    // stored width and height change only after the copy.
    for (int y = 0; y < std::min(height, height_); ++y)
        std::copy_n((*this)[y], std::min(width, width_), cells.data() + std::size_t(y) * width);
    cells_.swap(cells);
    width_ = width;
    height_ = height;
}

void setScreenSize(int width, int height) {
    console.width = std::max(width, kScreenWidth);
    console.height = std::max(height, kScreenHeight);
    // The new size and cells must be in place before setWindow(), which checks against that size
    // and also homes the cursor.
    console.cells.resize(console.width, console.height);
    setWindow(1, 1, console.width, console.height);
}

ScreenRect anchored(const ScreenRect& classic) {
    return {anchoredX(classic.left), anchoredY(classic.top), anchoredX(classic.right),
            anchoredY(classic.bottom)};
}

void setWindow(int left, int top, int right, int bottom) {
    const ScreenRect rect{left, top, right, bottom};
    // A rectangle that does not fit is ignored, leaving the old window and cursor as they were.
    if (!rect.onScreen()) return;
    console.window = rect;
    console.cursorX = 1;
    console.cursorY = 1;
}

void moveTo(int x, int y) {
    // A position outside the window is ignored, not moved to the nearest edge.
    if (x < 1 || y < 1 || x > console.window.width() || y > console.window.height()) return;
    console.cursorX = x;
    console.cursorY = y;
}

void writeChar(std::uint8_t c) {
    switch (c) {
    case 7:
        if (activeBackend) activeBackend->bell();
        return;
    case 8:
        // Moves back without erasing and stops at the first column.
        if (console.cursorX > 1) --console.cursorX;
        return;
    case 10:
        lineFeed();
        return;
    case 13:
        console.cursorX = 1;
        return;
    default:
        break;
    }
    at(console.window.left + console.cursorX - 1,
       console.window.top + console.cursorY - 1) = {c, console.attribute};
    // Wraps as soon as the last column is filled, so a character written in the bottom right cell
    // scrolls the window at once and ends up one row higher.
    if (++console.cursorX > console.window.width()) {
        console.cursorX = 1;
        lineFeed();
    }
}

void writeText(std::string_view text) {
    for (char c : text)
        writeChar(static_cast<std::uint8_t>(c));
}

void writeFormat(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // vsnprintf returns the full length even when it had to cut: a text of 600 characters is
    // written as its first 511. An error gives a negative number and writes nothing.
    if (n > 0)
        writeText({buffer, static_cast<std::size_t>(n) < sizeof buffer ? std::size_t(n)
                                                                       : sizeof buffer - 1});
}

void clearWindow() {
    for (int y = console.window.top; y <= console.window.bottom; ++y)
        blankLine(y);
    console.cursorX = 1;
    console.cursorY = 1;
}

void setAttribute(std::uint8_t attribute) {
    console.attribute = attribute;
}
void setBackground(int colour) {
    // The low four bits hold the foreground and stay: attribute 0x1E with colour 4 becomes 0x4E.
    console.attribute =
        static_cast<std::uint8_t>((console.attribute & 0x0F) | ((colour & 0x0F) << 4));
}

bool makeScreenImage(const ScreenRect& rect, std::span<const std::uint8_t> bytes,
                     ScreenImage& image) {
    // The bytes must be exactly a character and an attribute for every cell; on a mismatch the
    // image is left untouched.
    if (!rect.onScreen() || rect.cells() > kScreenWidth * kScreenHeight ||
        bytes.size() != 2 * static_cast<std::size_t>(rect.cells()))
        return false;
    image.rect = rect;
    std::copy(bytes.begin(), bytes.end(), image.bytes.begin());
    return true;
}

ScreenImage saveRect(const ScreenRect& rect) {
    ScreenImage image;
    if (!rect.onScreen() || rect.cells() > kScreenWidth * kScreenHeight) return image;
    image.rect = rect;
    std::size_t i = 0;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) {
            image.bytes[i++] = at(x, y).ch;
            image.bytes[i++] = at(x, y).attr;
        }
    return image;
}

void restoreRect(const ScreenImage& image) {
    const ScreenRect& rect = image.rect;
    // Checked again because the screen may have shrunk since the image was taken; such an image is
    // dropped whole.
    if (!rect.onScreen() || rect.cells() > kScreenWidth * kScreenHeight) return;
    std::size_t i = 0;
    for (int y = rect.top; y <= rect.bottom; ++y)
        for (int x = rect.left; x <= rect.right; ++x) {
            at(x, y).ch = image.bytes[i++];
            at(x, y).attr = image.bytes[i++];
        }
}

void setWindow(const ScreenRect& rect) {
    setWindow(rect.left, rect.top, rect.right, rect.bottom);
}

void setScrollArea(const ScreenRect& rect) {
    console.scrollArea = rect;
}

ConsoleState saveConsoleState() {
    return {console.window, console.cursorX, console.cursorY, console.cursorVisible,
            console.attribute};
}

void restoreConsoleState(const ConsoleState& state) {
    // If the saved window no longer fits, nothing is restored, not even the attribute.
    if (!state.window.onScreen()) return;
    console.window = state.window;
    // Set directly, since going through setWindow() would send the cursor to 1, 1.
    console.cursorX = state.cursorX;
    console.cursorY = state.cursorY;
    console.cursorVisible = state.cursorVisible;
    console.attribute = state.attribute;
}

void insertLine() {
    const TextWindow& w = console.window;
    const int line = w.top + console.cursorY - 1;
    // Goes from the bottom up so that no row is overwritten before it is copied. The window's last
    // row is lost and the cursor stays.
    for (int y = w.bottom; y > line; --y)
        for (int x = w.left; x <= w.right; ++x)
            at(x, y) = at(x, y - 1);
    blankLine(line);
}

void setColourTextMode() {
    console.mode = 3;
    setWindow(1, 1, console.width, console.height);
}

void setCursorShape(int start, int end) {
    console.cursorStart = start;
    console.cursorEnd = end;
    // Giving the cursor a shape also turns it back on after setCursorOff().
    console.cursorVisible = true;
}

void setCursorOff() {
    console.cursorVisible = false;
}

int videoMode() {
    return activeBackend ? activeBackend->displayMode() : console.mode;
}

void setDirectVideo(int flag) {
    console.directVideo = flag;
}

namespace {
// Makes the next key read use present() instead of presentBeforeKey(); one read or keyAvailable()
// call clears it.
bool showBeforeKey = false;
}

void showBeforeNextKey() {
    showBeforeKey = true;
}

RawKey readRawInput() {
    if (showBeforeKey)
        activeBackend->present(console);
    else
        activeBackend->presentBeforeKey(console);
    showBeforeKey = false;
    const KeyCode k = activeBackend->waitKey();
    RawKey raw;
    if (k < 256) {
        raw.ch = static_cast<std::uint8_t>(k);
    } else {
        // Undoes key::scan(): Up is 328 and gives scan code 72.
        raw.scan = static_cast<std::uint8_t>(k - 256);
    }
    return raw;
}

// Only the chart and the menus act on the mouse, only the chart on a resize; everywhere
// else they are no key.
RawKey readRawKey() {
    for (;;) {
        const RawKey raw = readRawInput();
        if (raw.ch != 0) return raw;
        // Rebuilds the key code to test it: scan 240 becomes 496, a mouse click, and the loop
        // waits for another key.
        const KeyCode k = key::scan(raw.scan);
        if (!key::isMouse(k) && k != key::Resize) return raw;
    }
}

bool keyAvailable() {
    // Shows the screen even when no key waits, so a loop that polls keeps the display current.
    activeBackend->present(console);
    showBeforeKey = false;
    return activeBackend->keyWaiting();
}

std::uint8_t readChar() {
    // Passes on the character alone; the scan code of a key such as an arrow is dropped.
    return readRawKey().ch;
}
