#include "output/print_text.h"

#include "console/cp437.h"

#include <cstring>
#include <string>

namespace {

// A short piece is followed by this many blanks: the last line of a full text is half
// a cell wide.
constexpr int kShortPiece = 11;

} // namespace

int printLineOf(const CellRecord* const (&cells)[kChartColumns], int line,
                char (&out)[kPrintLineMax]) {
    int n = 0;
    for (int column = 0; column < kChartColumns; ++column) {
        const CellRecord* cell = cells[column];
        if (!cell) {
            std::memset(out + n, ' ', kPrintPieceWidth);
            n += kPrintPieceWidth;
            continue;
        }
        // The bound lets a text fill its whole array without a terminating zero.
        const int length = static_cast<int>(::strnlen(cell->text, kCellTextSize));
        const int from = kPrintPieceWidth * line;
        int piece = length > from ? length - from : 0;
        if (piece > kPrintPieceWidth) piece = kPrintPieceWidth;
        std::memcpy(out + n, cell->text + from, static_cast<std::size_t>(piece));
        n += piece;
        // Padding adds to the piece instead of filling it up to 22: 8 characters become 19, while
        // 12 to 21 get no blanks. With at most 11 + 11 the piece never outgrows its share of out.
        if (piece <= kShortPiece) {
            std::memset(out + n, ' ', kShortPiece);
            n += kShortPiece;
        }
    }
    out[n++] = '\r';
    out[n++] = '\n';
    return n;
}

namespace {

// Line `line` (0 to 5) of chart row `row` into out, line end included; its length.
int printLine(int row, int line, char (&out)[kPrintLineMax]) {
    const CellRecord* cells[kChartColumns];
    for (int column = 0; column < kChartColumns; ++column)
        cells[column] = cellAt(column, row);
    return printLineOf(cells, line, out);
}

// A printed line for people: each byte 128 to 255 as its code page 437 glyph in UTF-8,
// so that the line keeps its number of characters.
std::string printLineUtf8(const char* line, int length) {
    std::string out;
    for (int i = 0; i < length; ++i) {
        const auto code = static_cast<unsigned char>(line[i]);
        if (code >= 128)
            out += cp437::toUtf8(code);
        else
            out += line[i];
    }
    return out;
}

} // namespace

bool printRow(PrintSink& sink, int row) {
    for (int line = 0; line < kPrintLinesPerRow; ++line) {
        char text[kPrintLineMax];
        const int length = printLine(row, line, text);
        if (sink.utf8) {
            const std::string utf8 = printLineUtf8(text, length);
            // The size is taken from the converted string, since a glyph can need several bytes.
            if (!osPrint(sink, utf8.data(), utf8.size())) return false;
        } else if (!osPrint(sink, text, static_cast<std::size_t>(length))) {
            return false;
        }
    }
    return true;
}
