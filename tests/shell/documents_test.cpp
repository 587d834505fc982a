// The documents and the program name the same options and keys: the options of -h, of
// the manual page and of the README's Running section are the command line's own list,
// and the keys of the README's key table and of the manual's KEYS section are the key
// map's rows, so that none can gain or lose one without the others.

#include "shell/command_line.h"
#include "shell/key_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> linesOf(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines from the one that is `first` up to the next that starts with `next`.
std::vector<std::string> section(const std::vector<std::string>& lines, const std::string& first,
                                 const std::string& next) {
    std::vector<std::string> part;
    bool in = false;
    for (const std::string& line : lines) {
        if (in && line.starts_with(next)) break;
        if (in) part.push_back(line);
        if (line == first) in = true;
    }
    EXPECT_FALSE(part.empty()) << "no section " << first;
    return part;
}

const std::string kManual = QUILLOW_SOURCE_DIR "/doc/quillow.1.in";

// A manual line as it reads: escaped dashes and backslashes as themselves.
std::string unescaped(std::string line) {
    line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
    return std::regex_replace(line, std::regex(R"(\\e)"), "\\");
}

// The words of a font macro's line as the page shows them: .B sets its words apart,
// .BR and its kin run them together.
std::string macroText(const std::string& line) {
    const auto space = line.find(' ');
    const bool apart = line.substr(0, space) == ".B";
    std::string text;
    bool quoted = false;
    for (char c : unescaped(line.substr(space + 1))) {
        if (c == '"')
            quoted = !quoted;
        else if (c != ' ' || quoted || apart)
            text += c;
    }
    return text;
}

// Every option a text names: --name, --name= for one with a value, and -h, -V, -o.
std::set<std::string> optionsIn(const std::string& text) {
    std::set<std::string> named;
    const std::regex option(R"((^|[^\w-])(--[a-z][a-z-]*(=|(?![\w-]))|-[hVo](?![\w-])))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        named.insert((*it)[2]);
    return named;
}

std::set<std::string> programOptions() {
    std::set<std::string> named;
    for (std::string_view each : commandLineOptions())
        if (each != "--") named.insert(std::string(each));
    return named;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += unescaped(line) + "\n";
    return text;
}

TEST(Documents, HelpManualAndReadmeNameTheCommandLinesOptions) {
    const std::set<std::string> options = programOptions();
    const std::vector<std::string> readme = linesOf(QUILLOW_README);
    const struct {
        const char* what;
        std::string text;
    } documents[] = {
        {"-h", std::string(commandLineHelp())},
        {"the manual page", joined(linesOf(kManual))},
        {"the README's Running section", joined(section(readme, "## Running", "## "))},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.what);
        EXPECT_EQ(optionsIn(d.text), options);
        EXPECT_TRUE(std::regex_search(d.text, std::regex(R"((^|[\s`])--([\s`]|$))")))
            << "-- is not named";
    }
}

TEST(Documents, ManualSynopsisShowsEveryWayToRunTheProgram) {
    const std::string synopsis = joined(section(linesOf(kManual), ".SH SYNOPSIS", ".SH"));
    for (const char* each : {"--print", "--svg", "--mermaid", "--dot", "--import", "FILE.mmd",
                             "CHART.FLW", "-o", "--help", "--version"})
        EXPECT_NE(synopsis.find(each), std::string::npos) << each;
}

// The first cell of every body row of the table under "## Keys".
std::set<std::string> readmeKeyCells() {
    std::set<std::string> cells;
    int tableLines = 0;
    for (const std::string& line : section(linesOf(QUILLOW_README), "## Keys", "## ")) {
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

// The tag of every .TP paragraph in the manual's KEYS section.
std::set<std::string> manualKeys() {
    std::set<std::string> keys;
    const std::vector<std::string> lines = section(linesOf(kManual), ".SH KEYS", ".SH");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!lines[i].starts_with(".TP")) continue;
        EXPECT_TRUE(keys.insert(macroText(lines[i + 1])).second)
            << "the manual names " << lines[i + 1] << " twice";
    }
    return keys;
}

TEST(Documents, ReadmeAndManualNameTheKeyMapsKeys) {
    std::set<std::string> mapped;
    for (const KeyBinding& b : keyMap())
        mapped.insert(b.keys);
    const struct {
        const char* what;
        std::set<std::string> keys;
    } documents[] = {
        {"the README's key table", readmeKeyCells()},
        {"the manual's KEYS section", manualKeys()},
    };
    for (const auto& d : documents) {
        SCOPED_TRACE(d.what);
        EXPECT_EQ(d.keys, mapped);
    }
}

} // namespace
