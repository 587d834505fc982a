#include "editing/cell_contents.h"

#include "chart/grid.h"
#include "chart/modified.h"
#include "chart/symbols.h"
#include "console/backend.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "services/open_boxes.h"
#include "services/settings.h"
#include "services/text_cursor.h"
#include "ui/help_pages.h"
#include "ui/modal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Reads the current cell window back into the current cell's record.
void captureCellWindow() {
    const ScreenImage image = saveRect(currentCellRect());
    CellRecord* record = currentCell();
    // The character and attribute bytes of the first 121 cells; the attributes of the
    // chart area are never printable, so only the cells' characters are kept.
    int length = 0;
    for (int i = 0; i < 2 * kCellTextLength; ++i) {
        const std::uint8_t b = image.bytes[static_cast<std::size_t>(i)];
        if (b >= 32 && b <= 126 && length < kCellTextLength)
            record->text[length++] = static_cast<char>(b);
    }
    record->text[length] = '\0';
}

} // namespace

void placeSymbol(int n) {
    if (!ensureCurrentCell()) {
        showMessage(msg::NoRoomForCells);
        return;
    }
    currentCell()->symbol = static_cast<std::int16_t>(n);
    const SymbolRecord* symbol = symbolRecord(n);
    moveTo(1, 1);
    if (symbol)
        writeText(
            std::string_view(symbol->picture, ::strnlen(symbol->picture, sizeof symbol->picture)));
    chartModified = 1;
    captureCellWindow();
}

namespace {

// The text field of a symbol as the caret walks it: `length` positions, from column
// `left` of line `top`; a field of 22 or more wraps into lines of length / 3.
struct TextField {
    int length;
    int left, top;
    int lineWidth;
    bool wraps;
};

// Where typing goes next: the position in the field, and the line and column of the
// window it stands on. lineEnd is the position where the caret's line ends.
struct Caret {
    int position = 0;
    int line = 0;
    int column = 0;
    int lineEnd = 0;
};

// One position on; in a wrapping field a full line continues on the next. True when a
// new line was started.
bool stepForward(const TextField& field, Caret& caret) {
    ++caret.position;
    if (field.wraps && caret.position >= caret.lineEnd && caret.position < field.length) {
        ++caret.line;
        caret.column = 0;
        caret.lineEnd += field.lineWidth;
        return true;
    }
    ++caret.column;
    return false;
}

// One position back; true when that position lies on the line above.
bool stepBack(const TextField& field, Caret& caret) {
    --caret.position;
    if (field.wraps && caret.position < caret.lineEnd - field.lineWidth) {
        --caret.line;
        caret.column = field.lineWidth - 1;
        caret.lineEnd -= field.lineWidth;
        return true;
    }
    --caret.column;
    return false;
}

// Acts on one key of text entry other than F1, Enter and Esc.
void editKey(const TextField& field, Caret& caret, KeyCode k) {
    const bool atStart = caret.position <= 0, atEnd = caret.position >= field.length;
    if (k >= 32 && k <= 126) {
        if (atEnd) return;
        writeChar(static_cast<std::uint8_t>(k));
        if (stepForward(field, caret)) moveTo(field.left, caret.line);
    } else if (k == key::Right) {
        if (atEnd) return;
        stepForward(field, caret);
        moveTo(field.left + caret.column, caret.line);
    } else if (k == key::Left) {
        if (atStart) return;
        stepBack(field, caret);
        moveTo(field.left + caret.column, caret.line);
    } else if (k == key::Backspace) {
        if (atStart) return;
        if (stepBack(field, caret)) moveTo(field.left + field.lineWidth, caret.line);
        // The character before the caret becomes a blank and the caret stands on it.
        writeText("\b \b");
    }
}

// The field's lines: each starts lineWidth positions after the one before; the last
// holds what is left of the length.
int fieldLineCount(const TextField& field) {
    return (field.length + field.lineWidth - 1) / field.lineWidth;
}
int fieldLineLength(const TextField& field, int line) {
    return std::min(field.lineWidth, field.length - line * field.lineWidth);
}

// The words of a typed field, read from the screen: its lines run on into one another,
// so a word that the typing broke at a line's end is one word again.
std::vector<std::string> fieldWords(const TextField& field) {
    const TextWindow& w = console.window;
    std::string run;
    for (int line = 0; line < fieldLineCount(field); ++line)
        for (int i = 0; i < fieldLineLength(field, line); ++i)
            run += static_cast<char>(
                screenCell(w.left + field.left - 1 + i, w.top + field.top - 1 + line).ch);
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = run.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = std::min(run.find(' ', at), run.size());
        words.push_back(run.substr(at, end - at));
        at = end;
    }
    return words;
}

// With the setting wrap = words, Enter lays the text out again at its spaces: as many
// words to a line as fit, one blank between them. Where a word is longer than its line,
// or the words need more lines than the field has, the text stays as it was typed.
void wrapAtWords(const TextField& field) {
    if (settings.wrap != WrapSetting::Words || !field.wraps) return;
    const std::vector<std::string> words = fieldWords(field);
    std::vector<std::string> lines(1);
    for (const std::string& word : words) {
        const int line = static_cast<int>(lines.size()) - 1;
        const std::size_t room = static_cast<std::size_t>(fieldLineLength(field, line));
        const std::size_t joined =
            lines.back().size() + (lines.back().empty() ? 0 : 1) + word.size();
        if (joined <= room) {
            lines.back() += (lines.back().empty() ? "" : " ") + word;
            continue;
        }
        if (line + 1 >= fieldLineCount(field)) return;
        if (word.size() > static_cast<std::size_t>(fieldLineLength(field, line + 1))) return;
        lines.push_back(word);
    }
    for (int line = 0; line < fieldLineCount(field); ++line) {
        std::string text = line < static_cast<int>(lines.size()) ? lines[line] : "";
        text.resize(static_cast<std::size_t>(fieldLineLength(field, line)), ' ');
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            moveTo(field.left + i, field.top + line);
            writeChar(static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]));
        }
    }
}

// Blanks over the whole field, the caret back at its start.
void blankField(const TextField& field) {
    for (int line = 0; line < fieldLineCount(field); ++line) {
        moveTo(field.left, field.top + line);
        for (int i = 0; i < fieldLineLength(field, line); ++i)
            writeChar(' ');
    }
    moveTo(field.left, field.top);
}

// Lets the user type into the text field of symbol n in the current cell; a `first`
// character replaces what the field held and is typed at once. Returns the key that
// ended the typing (0 where the symbol takes no text).
KeyCode editCellText(int n, KeyCode first) {
    const SymbolRecord* symbol = symbolRecord(n);
    // A damaged chart file can give a symbol outside the library: it takes no text.
    if (!symbol || symbol->textLength < 1) return 0;
    const TextField field{symbol->textLength, symbol->textX, symbol->textY, symbol->textLength / 3,
                          fieldWraps(symbol->textLength)};
    Caret caret{0, field.top, 0, field.lineWidth};
    moveTo(field.left, field.top);
    if (first) {
        blankField(field);
        editKey(field, caret, first);
    }
    showCursor();
    // The typed text is only on the screen: a new layout takes the cell along with it.
    ScreenImage typed;
    auto redraw = [&](BoxStep step) {
        if (step == BoxStep::Keep) {
            typed = saveRect(currentCellRect());
            return;
        }
        ScreenImage moved;
        if (makeScreenImage(currentCellRect(), typed.view(), moved)) restoreRect(moved);
        selectCellWindow();
        moveTo(field.left + caret.column, caret.line);
        showCursor();
    };
    const OpenBox box(redraw);
    KeyCode ended;
    try {
        ended = runModal({helpPage::TextEntry, true}, [&](KeyCode k) {
            editKey(field, caret, k);
            return false;
        });
    } catch (const InputEnded& end) {
        // A program ending by a signal, by the end of the terminal's input, or from the
        // small-window notice with changes, keeps the text typed so far: it goes into
        // the record as Enter would put it.
        if (end.reason == InputEnded::Signal || end.reason == InputEnded::HangUp ||
            end.reason == InputEnded::LeaveUnsaved) {
            chartModified = 1;
            captureCellWindow();
        }
        throw;
    }
    hideCursor();
    if (ended == key::Esc) {
        drawChart();
        return ended;
    }
    wrapAtWords(field);
    chartModified = 1;
    captureCellWindow();
    return ended;
}

} // namespace

void textCommand() {
    if (!currentCell()) {
        placeSymbol(kTextBlockSymbol);
        if (!currentCell()) return;
    }
    editCellText(currentCell()->symbol, 0);
}

KeyCode typeOverCellText(KeyCode first) {
    return currentCell() ? editCellText(currentCell()->symbol, first) : 0;
}
