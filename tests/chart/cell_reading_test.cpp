// A cell's typed text as the exports and the figure read it: typed with the real keys,
// laid out by the wrap setting, and read back in lines; and cells of the earlier
// library read against it.

#include "editing/editing_fixture.h"
#include "symbol_fixture.h"

#include "chart/cell_composition.h"
#include "chart/cell_reading.h"
#include "chart/earlier_symbols.h"
#include "chart/symbols.h"
#include "editing/cell_contents.h"
#include "flowchart/mermaid_writer.h"
#include "services/settings.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<KeyCode>;

class CellReadingTest : public EditingTest {};

// A line break between words is a blank wherever the text is set as one line; a word
// the typing broke at a line's end is one word again.
TEST_F(CellReadingTest, ALineBreakBetweenWordsIsABlank) {
    struct Case {
        const char* what;
        WrapSetting wrap;
        int symbol; // 0: the text command on an empty cell, a text block
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"words: a line the words fill to its end",
         WrapSetting::Words,
         1,
         "Check stock levels now",
         {"Check stock levels", "now"}},
        {"words: a full text block",
         WrapSetting::Words,
         0,
         "check value loop item order valid value",
         {"check value loop item", "order valid value"}},
        {"words: a word longer than a line stays one word",
         WrapSetting::Words,
         1,
         "accountsreceivablesmanager",
         {"accountsreceivable", "smanager"}},
        {"characters: a word typed across a line's end",
         WrapSetting::Characters,
         1,
         "Read user and password",
         {"Read user and", "password"}},
        {"characters: a blank at a line's end",
         WrapSetting::Characters,
         1,
         "Check stock levels now",
         {"Check stock levels", "now"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        settings.wrap = c.wrap;
        drawChart();
        if (c.symbol) placeSymbol(c.symbol);
        press(Keys{key::AltT} + typed(c.text) + Keys{key::Enter});
        EXPECT_EQ(nodeTextLines(*cellAt(0, 0)), c.lines);
        std::string quoted;
        for (const std::string& line : c.lines)
            quoted += (quoted.empty() ? "" : "<br/>") + line;
        EXPECT_NE(mermaidFlowchart().find("\"" + quoted + "\""), std::string::npos)
            << mermaidFlowchart();
    }
}

// The earlier library's records, as its source in tests/export/charts has them: those
// the earlier-library table gives, and the present library's for the rest.
TEST_F(CellReadingTest, TheEarlierLibraryIsTheOneShippedBefore) {
    writeFile("QLW.SYM", readFile(QUILLOW_EARLIER_SYMBOLS));
    ASSERT_TRUE(loadSymbolTable());
    const SymbolTable earlier = symbolTable;
    std::remove("QLW.SYM");
    ASSERT_TRUE(loadSymbolTable());
    for (int n = 1; n <= kSymbolCount; ++n) {
        SCOPED_TRACE(n);
        const SymbolRecord& was = earlier.symbols[n - 1];
        const SymbolRecord* record = earlierSymbolRecord(n);
        const SymbolRecord& read = record ? *record : *symbolRecord(n);
        EXPECT_EQ(placedPicture(read), placedPicture(was));
        // The record is packed: its fields are compared as copies, not by reference.
        EXPECT_EQ(int{read.textLength}, int{was.textLength});
        EXPECT_EQ(int{read.textX}, int{was.textX});
        EXPECT_EQ(int{read.textY}, int{was.textY});
    }
}

// A cell drawn with the earlier library reads against it: its text is typed text
// wherever that library's field was. One of the present library stays read against it.
TEST_F(CellReadingTest, ACellReadsAgainstTheLibraryThatExplainsIt) {
    struct Case {
        const char* what;
        int symbol;
        bool earlier; // composed with the earlier library
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"the earlier decision", 2, true, "Enough stock?", {"Enough", "stock?"}},
        {"the earlier input/output's field", 4, true, "Read the stock", {"Read the", "stock"}},
        {"an earlier arrow's label", 8, true, "yes", {"yes"}},
        {"the present input/output", 4, false, "Read the stock", {"Read the stock"}},
        {"a present decision", 2, false, "Enough stock?", {"Enough stock?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellRecord cell{};
        if (c.earlier) {
            const SymbolRecord present = *symbolRecord(c.symbol);
            symbolTable.symbols[c.symbol - 1] = *earlierSymbolRecord(c.symbol);
            composeCell(cell, c.symbol, c.text);
            symbolTable.symbols[c.symbol - 1] = present;
        } else {
            composeCell(cell, c.symbol, c.text);
        }
        const CellReading reading = readCell(cell);
        EXPECT_EQ(reading.earlier, c.earlier);
        EXPECT_EQ(reading.others, 0);
        EXPECT_EQ(reflowedText(reading), c.lines);
    }
}

} // namespace
