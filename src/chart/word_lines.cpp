/*
 * Fills lines greedily, word by word, cutting words that exceed the width.
 */
#include "chart/word_lines.h"

#include <algorithm>

std::vector<std::string> wordLines(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    // With width 0 no piece would ever shorten the word, and the inner loop would not end.
    if (width == 0) return lines;
    for (std::size_t at = 0; (at = text.find_first_not_of(' ', at)) != std::string_view::npos;) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view rest = text.substr(at, end - at);
        at = end;
        while (!rest.empty()) {
            // The 1 is the joining blank: "start" and "the" just fit width 9.
            if (!lines.empty() && lines.back().size() + 1 + rest.size() <= width) {
                lines.back() += ' ';
                lines.back() += rest;
                break;
            }
            // At width 3 "abcdefg" becomes "abc", "def" and "g".
            const std::size_t take = std::min(rest.size(), width);
            lines.emplace_back(rest.substr(0, take));
            rest.remove_prefix(take);
        }
    }
    return lines;
}
