// The README's key table and the key map name the same keys, so neither can gain or lose
// a key without the other.

#include "shell/key_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The first cell of every body row of the table under "## Keys".
std::set<std::string> readmeKeyCells() {
    std::ifstream in(QUILLOW_README);
    EXPECT_TRUE(in) << "cannot read " << QUILLOW_README;
    std::string line;
    while (std::getline(in, line) && line != "## Keys") {
    }
    std::set<std::string> cells;
    int tableLines = 0;
    while (std::getline(in, line)) {
        if (line.empty() && tableLines == 0) continue;
        if (line.rfind('|', 0) != 0) break;
        if (++tableLines <= 2) continue; // the heading and the |---| line
        const auto end = line.find('|', 1);
        EXPECT_NE(end, std::string::npos) << line;
        const std::string cell = trimmed(line.substr(1, end - 1));
        EXPECT_TRUE(cells.insert(cell).second) << "README names " << cell << " twice";
    }
    return cells;
}

TEST(ReadmeKeys, TableAndKeyMapNameTheSameKeys) {
    const std::set<std::string> readme = readmeKeyCells();
    ASSERT_FALSE(readme.empty()) << "no key table under ## Keys in " << QUILLOW_README;
    std::set<std::string> mapped;
    for (const KeyBinding& b : keyMap()) {
        mapped.insert(b.keys);
        EXPECT_TRUE(readme.count(b.keys)) << "key-map row \"" << b.keys << "\" (" << b.note
                                          << ") has no row in the README's key table";
    }
    for (const std::string& cell : readme)
        EXPECT_TRUE(mapped.count(cell))
            << "README key-table row \"" << cell << "\" names no key of the key map";
}

} // namespace
