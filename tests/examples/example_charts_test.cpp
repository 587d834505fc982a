// The example charts in examples/, drawn from keys with the shipped library: the chart
// each set of keys saves is the committed file, byte for byte, and it prints as the
// fixture shows. Set QUILLOW_UPDATE_EXAMPLES=1 to write the files from the keys instead.

#include "harness.h"

#include "chart/symbols.h"
#include "files/command_line_chart.h"
#include "output/chart_export.h"
#include "output/chart_figure.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// One cell of an example: where, the symbol key, and the text typed into it.
struct Put {
    // One column letter and a row number counted from 1, as in "C4".
    const char* cell;
    KeyCode key;
    // Blanks are typed like letters and place the words: the long gap in "Order from
    // supplier" pushes the second word onto the box's next line. An empty text means that no text
    // is entered at all.
    const char* text;
};

// A line of printLayoutText that differs from the printed one: its number, counted from 1,
// and its text.
struct LineChange {
    int line;
    const char* text;
};

struct Example {
    // Written in lower case here; the files that result carry the name in capitals.
    const char* name; // typed into Save as
    std::vector<Put> cells;
    // The line feed comes from opening the raw string on a line of its own; whoever reads the text
    // cuts it off with substr(1).
    const char* printed; // the print file's lines of the chart, after a first line feed
    // printLayoutText: the printed lines without stubs that lead nowhere, so these lines differ
    std::vector<LineChange> exported;
};

// A cell may be listed once only, because the saved file is expected to hold one record for each
// entry. The entries also set the cursor's path, which goes from each cell to the next in the
// order given. A printed chart has six lines for each row, so these seven-row charts take 42
// lines, and the line numbers in the exported changes count from the top of that text.
const Example kExamples[] = {
    {"decision",
     {{"A1", '3', "      Start"},
      {"A2", '4', "  Read order"},
      {"A3", '2', "    In stock?"},
      {"B3", '9', "        yes"},
      {"C3", '1', "   Pack and ship"},
      {"A4", '8', "         no"},
      {"C4", '(', ""},
      {"A5", '1', "    Order from         supplier"},
      {"C5", '(', ""},
      {"A6", key::altDigit(5), ""},
      {"B6", key::altDigit(9), ""},
      {"C6", key::altDigit(4), ""},
      {"A7", '3', "       End"}},
     R"(
  .-------+--------.
 /       Start      \
(                    )
 \                  /
  '-------+--------'
          |
    +-----+----------+
   /  Read order    /
--/                /--
 /                /
+---------+------+
          |
       __.+.__                              +---------+----------+
 .----'       '----.           yes          |    Pack and ship   |
<     In stock?     >---------------------->|                    |
 '----.__   __.----'                        |                    |
         '+'                                +---------+----------+
          |                                           |
          |                                           |
          |                                           |
          | no                                        |
          |                                           |
          |                                           |
          V                                           |
+---------+----------+                                |
|     Order from     |                                |
|      supplier      |                                |
|                    |                                |
+---------+----------+                                |
          |                                           |
          |                                           |
          |                                           |
          +-------------------------------------------+
          |
          |
          |
  .-------+--------.
 /        End       \
(                    )
 \                  /
  '-------+--------'
          |
)",
     {{1, "  .----------------."},
      {9, "  /                /"},
      {13, "       __.+.__                              +--------------------+"},
      {41, "  '----------------'"},
      {42, ""}}},
    {"loop",
     {{"A1", '3', "      Start"},
      {"A2", '1', "     Set n to 1"},
      {"A3", '4', "   Print n"},
      {"B3", '0', ""},
      {"C3", key::altDigit(2), ""},
      {"A4", '1', "    Add 1 to n"},
      {"C4", '(', ""},
      {"A5", '2', "     n < 10?"},
      {"B5", key::altDigit(9), "        yes"},
      {"C5", key::altDigit(4), ""},
      {"A6", '8', "         no"},
      {"A7", '3', "       End"}},
     R"(
  .-------+--------.
 /       Start      \
(                    )
 \                  /
  '-------+--------'
          |
+---------+----------+
|      Set n to 1    |
|                    |
|                    |
+---------+----------+
          |
    +-----+----------+
   /   Print n      /
--/                /--<-------------------------------+
 /                /                                   |
+---------+------+                                    |
          |                                           |
+---------+----------+                                |
|     Add 1 to n     |                                |
|                    |                                |
|                    |                                |
+---------+----------+                                |
          |                                           |
       __.+.__                                        |
 .----'       '----.           yes                    |
<      n < 10?      >---------------------------------+
 '----.__   __.----'
         '+'
          |
          |
          |
          | no
          |
          |
          V
  .-------+--------.
 /        End       \
(                    )
 \                  /
  '-------+--------'
          |
)",
     {{1, "  .----------------."},
      {15, "  /                /--<-------------------------------+"},
      {41, "  '----------------'"},
      {42, ""}}},
    {"merge",
     {{"B1", '3', "      Start"},
      {"A2", key::altDigit(1), ""},
      {"B2", '2', "     Member?"},
      {"C2", key::altDigit(2), ""},
      {"A3", '8', "         no"},
      {"C3", '8', "         yes"},
      {"A4", '1', "    Full price"},
      {"C4", '1', "   10% discount"},
      {"A5", key::altDigit(3), ""},
      {"B5", key::altDigit(7), ""},
      {"C5", key::altDigit(4), ""},
      {"B6", '4', "  Print bill"},
      {"B7", '3', "       End"}},
     R"(
                        .-------+--------.
                       /       Start      \
                      (                    )
                       \                  /
                        '-------+--------'
                                |
                             __.+.__
                       .----'       '----.
          +-----------<      Member?      >-----------+
          |            '----.__   __.----'            |
          |                    '+'                    |
          |                     |                     |
          |                                           |
          |                                           |
          | no                                        | yes
          |                                           |
          |                                           |
          V                                           V
+---------+----------+                      +---------+----------+
|     Full price     |                      |    10% discount    |
|                    |                      |                    |
|                    |                      |                    |
+---------+----------+                      +---------+----------+
          |                                           |
          |                                           |
          |                                           |
          +---------------------+---------------------+
                                |
                                |
                                |
                          +-----+----------+
                         /  Print bill    /
                      --/                /--
                       /                /
                      +---------+------+
                                |
                        .-------+--------.
                       /        End       \
                      (                    )
                       \                  /
                        '-------+--------'
                                |
)",
     {{1, "                        .----------------."},
      {11, "          |                    '-'                    |"},
      {12, "          |                                           |"},
      {33, "                        /                /"},
      {41, "                        '----------------'"},
      {42, ""}}},
};

// The keys that draw the example from A1, save it under its name and print it to its
// .ASC file.
std::vector<KeyCode> keysFor(const Example& example) {
    std::vector<KeyCode> k;
    // The cursor's position as the keys move it. It starts at A1, so the keys fit only a freshly
    // started program.
    int column = 0, row = 0;
    for (const Put& put : example.cells) {
        // "C4" gives column 2 and row 3, both counted from 0.
        const int toColumn = put.cell[0] - 'A', toRow = std::atoi(put.cell + 1) - 1;
        // At most one of each pair of loops runs, and none if the cursor is already there. From C3
        // to A4 this gives one Down and two Lefts.
        for (; row < toRow; ++row)
            k.push_back(key::Down);
        for (; row > toRow; --row)
            k.push_back(key::Up);
        for (; column < toColumn; ++column)
            k.push_back(key::Right);
        for (; column > toColumn; --column)
            k.push_back(key::Left);
        // The symbol goes in first and the cursor stays on the cell, so the text that follows
        // lands in the same one.
        k.push_back(put.key);
        // Tests the first character, so an empty text skips Alt+T and its Enter altogether.
        if (*put.text) {
            k.push_back(key::AltT);
            for (const char* c = put.text; *c; ++c)
                k.push_back(static_cast<KeyCode>(*c));
            // Enter keeps the typed text; without it the next cell's movement keys would still go
            // to the text entry.
            k.push_back(key::Enter);
        }
    }
    // Saving comes before printing: the name is typed only here, and the print file is later found
    // under the same name.
    k.push_back(key::F5);
    for (const char* c = example.name; *c; ++c)
        k.push_back(static_cast<KeyCode>(*c));
    k.push_back(key::Enter);
    k.push_back(key::AltP);
    k.push_back('f');
    return k;
}

// Changes a to z only and leaves other characters alone, whatever the locale: "loop" becomes
// "LOOP".
std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string examplePath(const Example& example) {
    return std::string(QUILLOW_EXAMPLES_DIR) + "/" + upper(example.name) + ".FLW";
}

// Declared ahead because words() uses it before its definition.
std::vector<std::string> linesOf(const std::string& text, const std::string& end);

// The words of a text, in no order, to compare two texts by.
std::multiset<std::string> words(const std::string& text) {
    // A multiset keeps repeats, so a word typed twice must be found twice: the loop example holds
    // "n" four times.
    std::multiset<std::string> out;
    // A run of blanks yields empty pieces, for example "", "" and "no" from "  no", and these are
    // left out.
    for (const std::string& word : linesOf(text, " "))
        if (!word.empty()) out.insert(word);
    return out;
}

// Cuts the text at each end mark and leaves the marks out. A mark at the very end adds no empty
// last line, so "a\nb\n" gives "a" and "b", as does "a\nb". An empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t at = text.find(end, from);
        if (at == std::string::npos) {
            lines.push_back(text.substr(from));
            // The rest after the last mark has been taken; without leaving here the loop would
            // find it again for ever, since from no longer moves.
            break;
        }
        lines.push_back(text.substr(from, at - from));
        from = at + end.size();
    }
    return lines;
}

// The printed lines of the example with its export's changes made.
std::string exportedText(const Example& example) {
    std::vector<std::string> lines = linesOf(std::string(example.printed).substr(1), "\n");
    // Line numbers count from 1 and the vector from 0. at() throws if a change names a line past
    // the end of the fixture, so a wrong number cannot write outside the vector.
    for (const LineChange& change : example.exported)
        lines.at(static_cast<std::size_t>(change.line - 1)) = change.text;
    std::string text;
    // Puts a line feed after each line, the last one too, which is how printLayoutText() is
    // expected to end.
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

class ExampleChartsTest : public ProgramTest {};

TEST_F(ExampleChartsTest, KeysDrawTheCommittedChartsAndTheyPrintAsShown) {
    // Only the variable's presence counts, so a value of 0 switches the update on as well.
    const bool update = std::getenv("QUILLOW_UPDATE_EXAMPLES") != nullptr;
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.name);
        // Each example gets a program of its own, with an empty chart and the cursor on A1, as
        // keysFor() requires.
        restart();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start();
        // All keys are queued before the single run() below, which works through them in one go.
        for (KeyCode k : keysFor(example))
            keys.queue(k);
        // The run must stop because the keys ran out; any other ending means the program left
        // before it had drawn, saved and printed the chart.
        ASSERT_EQ(run(), kInputEnded);
        const std::string saved = readFile(upper(example.name) + ".FLW");
        // One record of 128 bytes for each listed cell: the 13 cells of the decision example make
        // 1,664 bytes. A key that drew nothing, or a cell listed twice, shows up here before the
        // update below can write the file.
        ASSERT_EQ(saved.size(), example.cells.size() * 128);
        // In an update run the comparison that follows reads back what was just written, so it
        // passes by itself. The printed lines are still checked against the fixture, which no
        // update changes.
        if (update) writeFile(examplePath(example), saved);
        EXPECT_EQ(saved, readFile(examplePath(example)));

        // The print file holds the fixture's lines, then blank lines to the end of the
        // range.
        const std::string fixture = std::string(example.printed).substr(1);
        const std::size_t fixtureLines = linesOf(fixture, "\n").size();
        const std::vector<std::string> printed =
            linesOf(readFile(upper(example.name) + ".ASC"), "\r\n");
        // The print covers more than the drawn rows: 42 lines belong to the fixture and the other
        // 552 must be blank.
        ASSERT_EQ(printed.size(), 594u);
        std::string shown;
        for (std::size_t i = 0; i < printed.size(); ++i) {
            std::string line = printed[i];
            ASSERT_EQ(line.size(), 132u);
            // The fixtures have no blanks at the line ends while the print file pads each line to
            // 132. For a line of blanks find_last_not_of() returns npos, and adding 1 wraps round
            // to 0, so the whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            // i counts from 0, so with 42 fixture lines the indices 0 to 41 are collected and 42
            // onwards must be empty.
            if (i < fixtureLines)
                shown += line + "\n";
            else
                EXPECT_EQ(line, "") << "line " << i + 1;
        }
        // Compared as one text after the loop, so a difference is shown with the lines around it.
        EXPECT_EQ(shown, fixture);
    }
}

// What --print and --svg read and write for each committed example: the printed text as
// shown, and a figure that sets every typed word as text and draws the rest as strokes.
TEST_F(ExampleChartsTest, TheCommittedChartsExportAsShown) {
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.name);
        restart();
        // start() is not called in this test, so the symbol table has to be loaded here before a
        // chart is read and laid out.
        ASSERT_TRUE(loadSymbolTable());
        // Reads the committed file and not one drawn from keys, so this test relies on the one
        // above to keep the two the same.
        ASSERT_TRUE(readCommandLineChart(examplePath(example)));
        EXPECT_EQ(printLayoutText(), exportedText(example));
        const std::string svg = chartFigure({upper(example.name) + ".FLW", FigureTheme::Light});
        EXPECT_NE(svg.find("<title>" + upper(example.name) + ".FLW</title>"), std::string::npos);
        std::string texts;
        // The blank in "<text " keeps the search to opening tags with attributes; the closing
        // "</text>" does not match.
        for (std::size_t at = svg.find("<text "); at != std::string::npos;
             at = svg.find("<text ", at + 1)) {
            // The content starts after the ">" that closes the opening tag and runs up to
            // "</text>".
            const std::size_t from = svg.find('>', at) + 1;
            std::string text = svg.substr(from, svg.find("</text>", from) - from);
            // Turns the escaped characters back, so that "n &lt; 10?" can be compared with the
            // typed "n < 10?". The ampersand comes last: done first, it would turn "&amp;lt;" into
            // "&lt;" and then wrongly into "<".
            for (auto [mark, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
                for (std::size_t m = text.find(mark); m != std::string::npos; m = text.find(mark))
                    text.replace(m, std::string(mark).size(), c);
            // The blanks on both sides let the search below match whole words even at the start or
            // end of an element, so "no" is not found inside another word.
            texts += " " + text + " ";
        }
        std::string typed;
        for (const Put& put : example.cells)
            for (const std::string& word : linesOf(put.text, " "))
                if (!word.empty()) {
                    // Names the missing word in the failure, which the comparison of whole sets
                    // below would leave to be picked out of a long list. It cannot tell how often
                    // a word occurs; that is left to the sets.
                    EXPECT_NE(texts.find(" " + word + " "), std::string::npos) << word;
                    typed += " " + word + " ";
                }
        // Nothing else is text: the pictures are all strokes.
        EXPECT_EQ(words(texts), words(typed));
    }
}

} // namespace
