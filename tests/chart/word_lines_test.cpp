#include "chart/word_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(WordLinesTest, WordsFillLinesAndALongWordIsSplit) {
    struct Case {
        const char* text;
        std::size_t width;
        std::vector<std::string> lines;
    };
    const Case kCases[] = {
        {"", 5, {}},
        {"   ", 5, {}},
        {"ab cd", 5, {"ab cd"}},       // an exact fit stays on one line
        {"ab cde", 5, {"ab", "cde"}},  // one more character does not
        {"  ab   cd  ", 7, {"ab cd"}}, // runs of blanks are one blank
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"abcdefghij x", 4, {"abcd", "efgh", "ij x"}}, // the split word's end takes more
        {"ab cdefgh", 5, {"ab", "cdefg", "h"}},        // a long word starts its own line
        {"a b", 0, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        EXPECT_EQ(wordLines(c.text, c.width), c.lines);
    }
}

} // namespace
