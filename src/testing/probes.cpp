/*
 * Reads the state of the console, the chart cursor and the file list directly for tests, and turns
 * UTF-8 text into CP437 bytes for comparison.
 */
#include "testing/probes.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "os/files.h"

int cursorColumn() {
    return console.cursorX;
}

int cursorLine() {
    return console.cursorY;
}

std::uint8_t currentAttribute() {
    return console.attribute;
}

std::string cp437::fromUtf8(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // decodeUtf8 moves i past the character it reads; the loop ends only because of that.
        const int code = fromUnicode(decodeUtf8(utf8, i));
        out += code < 0 ? '?' : static_cast<char>(code);
    }
    return out;
}

int osOpenFileCount() {
    int n = 0;
    std::string name;
    // Tries each slot number in turn; one with a descriptor of 0 or more counts as open.
    for (OsFile file = 0; file < os_detail::kMaxOpenFiles; ++file)
        n += os_detail::descriptorOf(file, name) >= 0;
    return n;
}

bool chartCursorIsSet() {
    return chartCursor.cellRight != 0 && chartCursor.cellBottom != 0;
}
