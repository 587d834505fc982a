// Compiles the readable sources in data/ into the files the program ships:
//   qlwdata symbols data/symbols.txt QLW.SYM
//   qlwdata help    data/help        QLW.HLP
//   qlwdata config  data/config.txt  QLW.CNF
// Each source is checked; any fault stops the build with a message naming its line.

#include "console/cp437.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWindowWidth = 22;
constexpr int kKeptLines = 5;     // lines 1-5 are kept whole
constexpr int kLastLineKept = 11; // and line 6 up to column 11
constexpr int kSymbols = 31;
// 121 picture cells, one zero byte, three 16-bit numbers, six label characters and a closing NUL:
// 121 + 1 + 6 + 6 + 1 = 135.
constexpr int kRecordSize = 135;
// Each cell takes a character byte and a colour byte, so a page fills 44 * 12 * 2 = 1056 bytes.
constexpr int kPageWidth = 44, kPageHeight = 12, kPages = 19;
constexpr std::uint8_t kHelpText = 0x71;     // blue on light grey
constexpr std::uint8_t kHelpEmphasis = 0x74; // red on light grey

// Ends the program, so callers go on as if the condition had held. The sources are checked before
// the target is opened, so a faulty source leaves an existing target as it was.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
    std::cerr << where << ": " << what << "\n";
    std::exit(1);
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) fail(path, "cannot open");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Dropping the CR gives the same result for sources with CRLF and LF line ends; otherwise
        // it would count as an extra character in a picture or page.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps the bytes as they are. Text mode on Windows would turn each 0x0A into two
    // bytes and shift the fixed-size records.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) fail(path, "cannot write");
}

// Low byte first: 300, which is 0x012C, becomes 2C 01.
void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

bool printable(char c) {
    // A byte above 127 is refused whether char is signed or not: it is either negative or greater
    // than 126.
    return c >= 32 && c <= 126;
}

// Whether window cell (x, y) is one a cell keeps: lines 1-5, and line 6 to column 11.
bool kept(int x, int y) {
    // Coordinates count from 1. Cell (11, 6) is the last one kept and (12, 6) is already outside.
    return x >= 1 && x <= kWindowWidth &&
           ((y >= 1 && y <= kKeptLines) || (y == 6 && x <= kLastLineKept));
}

struct Symbol {
    int number = 0;
    std::string label;
    // A length of 0 means that the symbol has no text field; fieldCells then ignores x and y.
    int length = 0, x = 0, y = 0;
    std::string ports; // of "NSEW"; empty until the ports line is read
    // Tells "ports -", a symbol without ports, from a record whose ports line is missing.
    bool portsGiven = false;
    // One entry for each line that began with a colon, without the colon. Blanks at the end may be
    // left out, as compileSymbol pads them.
    std::vector<std::string> picture;
};

// Where flow lines cross the cell border: a column of cells joins line 6 to the line 1
// below it at the vertical axis, a row joins column 22 to column 1 of the next cell on
// the middle line. The characters a line may meet there.
struct Port {
    char name;
    int x, y;
    const char* lineCharacters;
};
constexpr Port kPorts[] = {
    {'N', 11, 1, "|+^V"},
    {'S', 11, 6, "|+^V"},
    {'W', 1, 3, "-|+<>()"},
    {'E', kWindowWidth, 3, "-|+<>()"},
};

// The cells of a text field as the text entry lays them out: one line of L positions,
// or from L >= 22 lines of L div 3 with a fourth for the rest. The cell just after
// each line's last position is included, since the cursor rests there.
std::vector<std::pair<int, int>> fieldCells(const Symbol& s, bool withCursor) {
    std::vector<std::pair<int, int>> cells;
    if (s.length < 1) return cells;
    if (s.length <= 21) {
        for (int i = 0; i < s.length + (withCursor ? 1 : 0); ++i)
            cells.push_back({s.x + i, s.y});
        return cells;
    }
    // A length of 25 gives w = 8 and lines of 8, 8, 8 and 1. Since the length is at least 22 here,
    // w is at least 7 and the loop is sure to end.
    const int w = s.length / 3;
    int left = s.length;
    for (int line = 0; left > 0; ++line) {
        const int n = left < w ? left : w;
        for (int i = 0; i < n + (withCursor ? 1 : 0); ++i)
            cells.push_back({s.x + i, s.y + line});
        left -= n;
    }
    return cells;
}

// The order of the checks matters: the number of picture lines is settled before any line is
// indexed, and the field's cells are known to be kept before they are looked up in the picture.
void checkSymbol(const Symbol& s, const std::string& where) {
    if (s.label.size() != 6) fail(where, "the label must have exactly 6 characters");
    for (char c : s.label)
        if (!printable(c)) fail(where, "the label holds a character outside 32..126");
    if (s.picture.size() != 6) fail(where, "a picture has exactly 6 lines");
    for (int y = 1; y <= 6; ++y) {
        const std::string& line = s.picture[static_cast<std::size_t>(y - 1)];
        if (static_cast<int>(line.size()) > (y == 6 ? kLastLineKept : kWindowWidth))
            fail(where, "picture line " + std::to_string(y) + " leaves the cells a cell keeps");
        for (char c : line)
            if (!printable(c))
                fail(where,
                     "picture line " + std::to_string(y) + " holds a character outside 32..126");
    }
    if (!s.portsGiven) fail(where, "expected a ports line");
    for (const Port& port : kPorts) {
        const std::string& line = s.picture[static_cast<std::size_t>(port.y - 1)];
        // A picture line may end before the port's column; the missing part counts as blank.
        const char c = port.x <= static_cast<int>(line.size())
                           ? line[static_cast<std::size_t>(port.x - 1)]
                           : ' ';
        const std::string at = std::string(1, port.name) + " (column " + std::to_string(port.x) +
                               ", line " + std::to_string(port.y) + ")";
        if (s.ports.find(port.name) == std::string::npos) {
            if (c != ' ') fail(where, "the edge " + at + " is no port but the picture reaches it");
        } else if (std::string(port.lineCharacters).find(c) == std::string::npos) {
            fail(where, "the port " + at + " holds no line for a flow line to meet");
        }
    }
    // The cursor's resting cell counts here: a field of 21 positions fits at x = 1, where the
    // cursor ends at column 22, but not at x = 2.
    for (auto [x, y] : fieldCells(s, true))
        if (!kept(x, y)) fail(where, "the text field leaves the cells a cell keeps");
    // Only the text positions must be blank; the cursor's cell after them may lie on the outline.
    for (auto [x, y] : fieldCells(s, false)) {
        const std::string& line = s.picture[static_cast<std::size_t>(y - 1)];
        if (x <= static_cast<int>(line.size()) && line[static_cast<std::size_t>(x - 1)] != ' ')
            fail(where, "the text field covers the drawing at column " + std::to_string(x) +
                            ", line " + std::to_string(y));
    }
}

// Expects a symbol that has passed checkSymbol, since it indexes six picture lines and relies on a
// label of six characters.
std::string compileSymbol(const Symbol& s) {
    std::string picture;
    for (int y = 1; y <= 6; ++y) {
        std::string line = s.picture[static_cast<std::size_t>(y - 1)];
        // Only pads, because checkSymbol has refused longer lines.
        line.resize(y == 6 ? kLastLineKept : kWindowWidth, ' ');
        picture += line;
    }
    std::string record = picture;
    // The picture takes 121 bytes; this adds one zero byte so that the numbers begin at offset
    // 122.
    record.resize(122, '\0');
    put16(record, s.length);
    put16(record, s.x);
    put16(record, s.y);
    record += s.label;
    record += '\0';
    return record;
}

// Reads the source as a small state machine: outside a record only comments, empty lines and
// "symbol N" are accepted, and inside one the lines may come in any order until "end". The target
// is written only after all the records have passed.
int symbols(const std::string& source, const std::string& target) {
    const auto lines = readLines(source);
    std::vector<Symbol> table;
    Symbol current;
    bool inRecord = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string where = source + ":" + std::to_string(i + 1);
        if (!inRecord) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream in(line);
            std::string word;
            in >> word >> current.number;
            if (word != "symbol" || !in) fail(where, "expected \"symbol N\"");
            // Records carry no number in the output, so a symbol is found by its place alone; a
            // gap or a swap would shift the ones after it.
            if (current.number != static_cast<int>(table.size()) + 1)
                fail(where, "symbols must be numbered 1 to 31 in order");
            // The same object serves all records, so whatever is not cleared here would carry over
            // from the symbol before.
            current.label.clear();
            current.picture.clear();
            current.length = current.x = current.y = 0;
            current.ports.clear();
            current.portsGiven = false;
            inRecord = true;
            continue;
        }
        if (line.rfind("label ", 0) == 0) {
            // Taking the first and the last quote lets a label contain quotes itself. With a
            // single quote both positions are equal, which the next test refuses.
            const auto open = line.find('"'), close = line.rfind('"');
            if (open == std::string::npos || close <= open)
                fail(where, "expected label \"XXXXXX\"");
            current.label = line.substr(open + 1, close - open - 1);
        } else if (line.rfind("field ", 0) == 0) {
            std::istringstream in(line.substr(6));
            if (!(in >> current.length >> current.x >> current.y))
                fail(where, "expected field L X Y");
        } else if (line.rfind("ports ", 0) == 0) {
            std::istringstream in(line.substr(6));
            std::string ports;
            in >> ports;
            if (ports == "-") ports.clear();
            for (char c : ports)
                if (std::string("NSEW").find(c) == std::string::npos ||
                    std::count(ports.begin(), ports.end(), c) > 1)
                    fail(where, "expected ports of N, S, E and W, or -");
            current.ports = ports;
            current.portsGiven = true;
        } else if (!line.empty() && line[0] == ':') {
            // Everything after the colon is kept, including leading blanks, because they set the
            // columns. A lone colon stands for an empty picture line.
            current.picture.push_back(line.substr(1));
        } else if (line == "end") {
            // The checks wait for "end" because they compare the ports and the field with the
            // whole picture.
            checkSymbol(current, source + ": symbol " + std::to_string(current.number));
            table.push_back(current);
            inRecord = false;
        } else if (!line.empty() && line[0] != '#') {
            fail(where, "unexpected line");
        }
    }
    if (inRecord) fail(source, "the last record has no \"end\"");
    if (static_cast<int>(table.size()) != kSymbols)
        fail(source, "there must be exactly 31 symbols");
    std::string out;
    for (const Symbol& s : table)
        out += compileSymbol(s);
    if (static_cast<int>(out.size()) != kSymbols * kRecordSize)
        fail(source, "record size out of step");
    writeFile(target, out);
    return 0;
}

// Turns one page into pairs of character and colour bytes. Braces switch the emphasis and take no
// column: "a{b}" gives a in 0x71, b in 0x74 and 42 blanks in 0x71.
std::string compilePage(const std::string& path) {
    auto lines = readLines(path);
    if (lines.size() != kPageHeight) fail(path, "a help page has exactly 12 lines");
    std::string page;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string where = path + ":" + std::to_string(i + 1);
        const std::string text = lines[i];
        // Starts afresh on each line, so emphasis cannot run on to the next line and must be
        // closed before the end.
        std::uint8_t attribute = kHelpText;
        int column = 0;
        std::size_t p = 0;
        while (p < text.size()) {
            const char c = text[p];
            if (c == '{' || c == '}') {
                // An opening brace is valid only in plain text and a closing one only in emphasis,
                // so nested braces fail as well.
                if ((c == '{') != (attribute == kHelpText)) fail(where, "unbalanced braces");
                attribute = c == '{' ? kHelpEmphasis : kHelpText;
                ++p;
                continue;
            }
            if (c == '\t') fail(where, "tabs are not allowed");
            // Moves p past the whole character, which may take several bytes; column therefore
            // counts characters and not bytes.
            const char32_t u = cp437::decodeUtf8(text, p);
            const int code = u < 0x20 ? -1 : cp437::fromUnicode(u);
            if (code < 0) fail(where, "a character that code page 437 cannot show");
            if (++column > kPageWidth) fail(where, "longer than 44 characters");
            page += static_cast<char>(code);
            page += static_cast<char>(attribute);
        }
        if (attribute != kHelpText) fail(where, "unbalanced braces");
        for (; column < kPageWidth; ++column) {
            page += ' ';
            page += static_cast<char>(kHelpText);
        }
    }
    return page;
}

// The pages follow one another without an index, from page00.txt to page18.txt, so page n begins
// at byte n * 1056 and the order must not change.
int help(const std::string& directory, const std::string& target) {
    std::string out;
    for (int n = 0; n < kPages; ++n) {
        char name[32];
        // The name brings its own slash, so the directory is given without one.
        std::snprintf(name, sizeof name, "/page%02d.txt", n);
        out += compilePage(directory + name);
    }
    writeFile(target, out);
    return 0;
}

// Uses the first line that is neither empty nor a comment and ignores the rest.
int config(const std::string& source, const std::string& target) {
    for (const std::string& line : readLines(source)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int monochrome, directVideo, initChar;
        std::string device;
        if (!(in >> monochrome >> directVideo >> initChar >> device) || initChar < 1 ||
            initChar > 255 || device.size() > 4)
            fail(source, "expected: monochrome direct-video init-char device");
        std::string out = std::to_string(monochrome) + " " + std::to_string(directVideo) + " ";
        // The number becomes one raw byte: "0 0 15 LPT1" is written with the single byte 0x0F in
        // place of 15.
        out += static_cast<char>(initChar);
        out += " " + device + "\n";
        writeFile(target, out);
        return 0;
    }
    fail(source, "no values");
}

} // namespace

// Returns 2 for a wrong call, including an unknown mode with the right number of arguments, while
// a fault in a source ends with 1 through fail().
int main(int argc, char** argv) {
    if (argc == 4) {
        const std::string mode = argv[1];
        if (mode == "symbols") return symbols(argv[2], argv[3]);
        if (mode == "help") return help(argv[2], argv[3]);
        if (mode == "config") return config(argv[2], argv[3]);
    }
    std::cerr << "usage: qlwdata symbols|help|config SOURCE TARGET\n";
    return 2;
}
