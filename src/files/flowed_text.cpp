/*
 * Fills lines greedily with the words, then joins them into one string where each line but the
 * last is padded to full width, so that a position in the string fixes its line and column.
 */
#include "files/flowed_text.h"

#include "chart/symbols.h"

#include <algorithm>
#include <vector>

// The text in the symbol's field: its lines broken at blanks and centred, cut where
// the field ends.
std::string flowedText(std::string_view text, int symbol, bool& cut) {
    const SymbolRecord* record = symbolRecord(symbol);
    const int length = record ? record->textLength : 0;
    cut = false;
    if (length < 1) {
        cut = !text.empty();
        return {};
    }
    const int width = fieldLineWidth(length);
    const int lines = fieldWraps(length) ? 3 : 1;
    const auto w = static_cast<std::size_t>(width);
    std::vector<std::string> out;
    std::string current;
    std::size_t i = 0;
    while (i < text.size()) {
        // Without a further blank, find gives npos and min turns it into the text's end. Doubled
        // blanks give empty words, which add nothing.
        const std::size_t end = std::min(text.find(' ', i), text.size());
        std::string_view word = text.substr(i, end - i);
        i = end + 1;
        while (!word.empty()) {
            if (current.empty()) {
                // A word longer than a line is split: at width 5, "abcdefgh" gives "abcde" and
                // "fgh".
                const std::size_t take = std::min(word.size(), w);
                current = word.substr(0, take);
                word.remove_prefix(take);
                if (!word.empty()) {
                    out.push_back(current);
                    current.clear();
                }
            } else if (current.size() + 1 + word.size() <= w) {
                current += ' ';
                current += word;
                word = {};
            } else {
                // The word is kept and comes round again with an empty line.
                out.push_back(current);
                current.clear();
            }
        }
    }
    if (!current.empty()) out.push_back(current);
    if (static_cast<int>(out.size()) > lines) {
        out.resize(lines);
        cut = true;
    }
    std::string field;
    for (std::size_t k = 0; k < out.size(); ++k) {
        // An odd blank falls to the right: 7 letters in width 10 get 1 blank before them.
        const std::size_t left = (width - out[k].size()) / 2;
        std::string line = std::string(left, ' ') + out[k];
        if (k + 1 < out.size()) line.resize(width, ' ');
        field += line;
    }
    return field;
}
