#include "chart/symbols.h"

#include "chart/cell_window.h"
#include "chart/grid.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "os/files.h"

SymbolTable symbolTable;

const SymbolRecord* symbolRecord(int n) {
    return n >= 1 && n <= kSymbolCount ? &symbolTable.symbols[n - 1] : nullptr;
}

namespace {

// Writing into the window's last cell scrolls the whole window up: the marker's line
// then moves into the cells a cell keeps, and its colour bytes into the cell's text.
constexpr int kLastCell = kCellWindowSize - 1;
// From this length on a wrapped field's first line alone runs over the whole window.
constexpr int kLongestUsefulField = 3 * (kCellWindowSize)-1;

// Whether typing into a field of `length` positions at (x, y) writes into the last
// cell. The field is laid out as the text entry lays it: from (x, y) the cursor runs
// on as the console moves it, and with wrapping each line of length div 3 positions
// starts again at column x, as long as that line lies in the window. Moving over the
// field or blanking in it never takes the cursor further than typing does.
bool fieldReachesLastCell(int length, int x, int y) {
    const int width = length / 3;
    const bool wrapping = fieldWraps(length);
    int cx = x, cy = y, line = y, lineEnd = width;
    for (int p = 0; p < length;) {
        if ((cy - 1) * kCellWidth + cx - 1 == kLastCell) return true;
        if (++cx > kCellWidth) {
            cx = 1;
            ++cy;
        }
        ++p;
        if (wrapping && p >= lineEnd && p < length) {
            lineEnd += width;
            if (++line <= kCellHeight) {
                cx = x;
                cy = line;
            }
        }
    }
    return false;
}

// Cuts the picture before the byte that would scroll the window: a line feed on its
// last line, or a character in its last cell.
void limitPicture(char (&picture)[sizeof SymbolRecord::picture]) {
    CellWindow window;
    for (char& c : picture) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\0') return;
        if (window.scrolls(byte)) {
            c = '\0';
            return;
        }
        window.put(byte);
    }
}

// A library from elsewhere is made safe to use: the picture and the text field stop
// before the window's last cell (a field that does not start inside the window takes
// no text), and the label keeps at most 6 characters.
void limitSymbol(SymbolRecord& symbol) {
    limitPicture(symbol.picture);
    symbol.label[sizeof symbol.label - 1] = '\0';
    const int x = symbol.textX, y = symbol.textY;
    if (symbol.textLength < 1) return;
    if (x < 1 || x > kCellWidth || y < 1 || y > kCellHeight) {
        symbol.textLength = 0;
        return;
    }
    int length = symbol.textLength < kLongestUsefulField ? symbol.textLength : kLongestUsefulField;
    while (length > 0 && fieldReachesLastCell(length, x, y))
        --length;
    symbol.textLength = static_cast<std::int16_t>(length);
}

} // namespace

bool loadSymbolTable() {
    const OsFile file = osOpen(osDataFile("QLW.SYM"), OpenMode::Read);
    if (file == kNoFile) {
        osResetError();
        return false;
    }
    // Whole records only; a short last read leaves its bytes at the start of its
    // element and ends the loading. Anything after the 31st record is not read.
    for (SymbolRecord& record : symbolTable.symbols) {
        const bool whole = osRead(file, &record, sizeof record) == static_cast<long>(sizeof record);
        limitSymbol(record);
        if (!whole) break;
    }
    osClose(file);
    osResetError();
    return true;
}
