/*
 * Breaks a text into one or three lines at most and joins them into a single string, in which
 * position alone marks where a line ends.
 */
#include "flowchart/flowed_text.h"

#include "chart/symbols.h"
#include "chart/word_lines.h"

#include <vector>

// The text in the symbol's field: its lines broken at blanks and centred, cut where
// the field ends.
std::string flowedText(std::string_view text, int symbol, bool& cut) {
    const SymbolRecord* record = symbolRecord(symbol);
    const int length = record ? record->textLength : 0;
    cut = false;
    // An unknown symbol counts as a field of length 0.
    if (length < 1) {
        cut = !text.empty();
        return {};
    }
    const int width = fieldLineWidth(length);
    const int lines = fieldWraps(length) ? 3 : 1;
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::string> out = wordLines(text, w);
    if (static_cast<int>(out.size()) > lines) {
        out.resize(lines);
        cut = true;
    }
    std::string field;
    for (std::size_t k = 0; k < out.size(); ++k) {
        // At width 10, 7 characters get 1 blank before them and 2 after.
        const std::size_t left = (width - out[k].size()) / 2;
        std::string line = std::string(left, ' ') + out[k];
        // Without this padding the next line would start too early.
        if (k + 1 < out.size()) line.resize(width, ' ');
        field += line;
    }
    return field;
}
