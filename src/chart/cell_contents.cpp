#include "chart/cell_contents.h"

#include "chart/cursor.h"
#include "chart/grid.h"
#include "chart/modified.h"
#include "chart/symbols.h"
#include "chart/view.h"
#include "console/screen.h"
#include "shell/services/key_input.h"
#include "shell/services/messages.h"
#include "shell/services/text_cursor.h"
#include "ui/help_viewer.h"

#include <cstring>
#include <string_view>

void captureWindowInto(CellRecord& cell) {
    const ScreenImage image = saveRect(currentCellRect());
    CellRecord* record = &cell;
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

void captureCellWindow() {
    captureWindowInto(*currentCell());
}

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

void editCellText(int n) {
    const SymbolRecord* symbol = symbolRecord(n);
    // A damaged chart file can give a symbol outside the library: it takes no text.
    if (!symbol || symbol->textLength < 1) return;
    const int L = symbol->textLength, X = symbol->textX, Y = symbol->textY;
    const int W = L / 3;
    const bool wrapping = L >= 22;
    int p = 0, y = Y, c = 0, e = W;
    // One position on; with wrapping, a full line continues on the next. True when a
    // new line was started.
    auto forward = [&] {
        ++p;
        if (wrapping && p >= e && p < L) {
            ++y;
            c = 0;
            e += W;
            return true;
        }
        ++c;
        return false;
    };
    // One position back; true when that position lies on the line above.
    auto back = [&] {
        --p;
        if (wrapping && p < e - W) {
            --y;
            c = W - 1;
            e -= W;
            return true;
        }
        --c;
        return false;
    };
    moveTo(X, Y);
    showCursor();
    for (;;) {
        const KeyCode k = readKey();
        if (k >= 32 && k <= 126) {
            if (p >= L) continue;
            writeChar(static_cast<std::uint8_t>(k));
            if (forward()) moveTo(X, y);
        } else if (k == key::Right) {
            if (p >= L) continue;
            forward();
            moveTo(X + c, y);
        } else if (k == key::Left) {
            if (p <= 0) continue;
            back();
            moveTo(X + c, y);
        } else if (k == key::Backspace) {
            if (p <= 0) continue;
            if (back()) moveTo(X + W, y);
            // The character before the cursor becomes a blank and the cursor stands on it.
            writeText("\b \b");
        } else if (k == key::F1) {
            showHelpInPlace(helpPage::TextEntry);
        } else if (k == key::Esc) {
            hideCursor();
            drawChart();
            return;
        } else if (k == key::Enter) {
            hideCursor();
            chartModified = 1;
            captureCellWindow();
            return;
        }
    }
}

void textCommand() {
    if (!currentCell()) {
        placeSymbol(kTextBlockSymbol);
        if (!currentCell()) return;
    }
    editCellText(currentCell()->symbol);
}
