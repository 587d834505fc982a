#include "editing/editing_fixture.h"
#include "symbol_fixture.h"

#include "chart/cell_composition.h"
#include "chart/symbols.h"
#include "editing/cell_contents.h"

#include <string>
#include <vector>

namespace {

using Keys = std::vector<KeyCode>;

class CellCompositionTest : public EditingTest {
  protected:
    // Places symbol n on A1 and types `text` into it with the keys.
    std::string typedWithKeys(int n, const std::string& text) {
        freshChart();
        drawChart();
        placeSymbol(n);
        if (symbolRecord(n)->textLength > 0)
            press(Keys{key::AltT} + typed(text) + Keys{key::Enter});
        return cellText(*cellAt(0, 0)).data();
    }
};

// A text as long as the field and a bit, with blanks in it.
std::string fieldFiller(int length) {
    std::string s;
    for (int i = 0; i < length + 3; ++i)
        s += i % 7 == 3 ? ' ' : static_cast<char>('a' + i % 26);
    return s;
}

TEST_F(CellCompositionTest, EverySymbolIsComposedAsTheKeysMakeIt) {
    for (int n = 1; n <= kSymbolCount; ++n) {
        SCOPED_TRACE(n);
        const SymbolRecord* s = symbolRecord(n);
        const std::string text = fieldFiller(s->textLength);
        const std::string byKeys = typedWithKeys(n, text);
        CellRecord composed{};
        composeCell(composed, n, text);
        EXPECT_EQ(composed.symbol, n);
        EXPECT_EQ(cellText(composed), byKeys);
        std::string cut = text.substr(0, static_cast<std::size_t>(std::max<int>(s->textLength, 0)));
        while (!cut.empty() && cut.back() == ' ')
            cut.pop_back();
        EXPECT_EQ(typedFieldText(composed), cut);
        // Placed over another symbol's cell, the picture covers what was there.
        CellRecord over = composed;
        composeCellOver(over, n % kSymbolCount + 1, {});
        CellRecord fresh{};
        composeCell(fresh, n % kSymbolCount + 1, {});
        EXPECT_EQ(cellText(over), cellText(fresh));
    }
}

TEST_F(CellCompositionTest, AForeignPictureIsReplayedAsTheScreenWritesIt) {
    restart();
    // Cr, Lf, Backspace and Bel in a picture; a field that wraps at the window's edge;
    // a picture that runs off the bottom scrolls the window.
    std::string scrolled;
    for (int line = 0; line < 7; ++line)
        scrolled += std::string(1, static_cast<char>('1' + line)) + "\r\n";
    writeFile("QLW.SYM", symbolFile(symbolBytes("ab\bc\x07\r\nxy\n!", 6, 20, 4),
                                    symbolBytes(scrolled, 0, 0, 0)));
    start();
    ASSERT_EQ(run(), kInputEnded);
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const std::string byKeys = typedWithKeys(n, "wxyz12");
        CellRecord composed{};
        composeCell(composed, n, "wxyz12");
        EXPECT_EQ(cellText(composed), byKeys);
        EXPECT_EQ(typedFieldText(composed), n == 1 ? "wxyz12" : "");
    }
}

} // namespace
