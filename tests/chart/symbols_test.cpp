#include "harness.h"
#include "symbol_fixture.h"

#include "chart/grid.h"
#include "chart/symbols.h"
#include "editing/cursor.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "services/key_input.h"
#include "shell/command_loop.h"
#include "testing/key_dispatch.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

class SymbolTableTest : public ProgramTest {
  protected:
    void startWith(const std::string* library) {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        if (library)
            writeFile("QLW.SYM", *library);
        else
            osSetDataDirectory("");
        start();
        if (!library) keys.queue(key::Enter); // message 15
        ASSERT_EQ(run(), kInputEnded);
    }
    static bool allZero(const SymbolRecord& r) {
        const auto* b = reinterpret_cast<const unsigned char*>(&r);
        for (std::size_t i = 0; i < sizeof r; ++i)
            if (b[i]) return false;
        return true;
    }
};

TEST_F(SymbolTableTest, MissingLibrary) {
    startWith(nullptr);
    ASSERT_GE(keys.bottomLines.size(), 2u);
    EXPECT_EQ(keys.bottomLines[keys.bottomLines.size() - 2].substr(0, 29),
              "Unable to find a symbol file.");
    for (const SymbolRecord& r : symbolTable.symbols)
        EXPECT_TRUE(allZero(r));
    EXPECT_EQ(osErrorIndicator(), 0);
    // A symbol key still gives the cell a record holding what the window shows.
    lastKey = '1';
    dispatchKey();
    ASSERT_NE(cellAt(0, 0), nullptr);
    EXPECT_EQ(std::string(cellAt(0, 0)->text), std::string(121, ' '));
    // Alt+T on an empty cell places the text block, which takes no text.
    lastKey = key::Right;
    dispatchKey();
    keys.queue('a');
    lastKey = key::AltT;
    dispatchKey();
    EXPECT_EQ(cellAt(1, 0)->symbol, 31);
    EXPECT_EQ(keys.pending(), 1u);
}

TEST_F(SymbolTableTest, ShortAndLongFiles) {
    std::string records;
    for (int n = 1; n <= 32; ++n)
        records += symbolBytes(std::string(3, static_cast<char>('@' + n)), n, 2, 3);
    const std::string shortFile = records.substr(0, 2 * 135 + 40);
    startWith(&shortFile);
    EXPECT_EQ(std::string(symbolTable.symbols[1].picture), "BBB");
    EXPECT_EQ(int{symbolTable.symbols[1].textLength}, 2);
    // The part of the third record that was read stays at the start of its element.
    EXPECT_EQ(std::string(symbolTable.symbols[2].picture), "CCC");
    EXPECT_EQ(int{symbolTable.symbols[2].textLength}, 0);
    EXPECT_TRUE(allZero(symbolTable.symbols[3]));
    EXPECT_EQ(keys.bottomLines.size(), 2u); // no message: title, then rest

    restart();
    startWith(&records); // 32 records: the 32nd is not read
    EXPECT_EQ(std::string(symbolTable.symbols[30].picture), "___");
    EXPECT_EQ(int{symbolTable.symbols[30].textLength}, 31);
    EXPECT_EQ(symbolRecord(32), nullptr);
    EXPECT_EQ(symbolRecord(0), nullptr);
}

// A library from elsewhere: each text field stops before the window's last cell, where
// typing would scroll the window; the limit is worked out for the shortened field, whose
// lines are then narrower.
TEST_F(SymbolTableTest, AForeignLibraryIsLimitedAtLoad) {
    struct Field {
        int length, x, y, kept;
    };
    const Field fields[] = {
        {20, 13, 6, 9},     // one line from column 13 of line 6: up to column 21
        {21, 12, 6, 10},    //
        {10, 1, 6, 10},     // ends at column 10: kept whole
        {30, 13, 4, 27},    // lines of 10 would end on (22, 6); 27 gives three lines of 9
        {24, 16, 4, 21},    // no wrapped length fits; 21 runs on as one line
        {22, 16, 3, 22},    // its lines end at column 22 of lines 3 to 5: kept whole
        {32767, 1, 1, 263}, // the longest whose third line of 87 stops at cell 131
        {-5, 30, 9, -5},    // no text: left alone
        {10, 0, 3, 0},      // starts outside the window: no text
        {10, 5, 7, 0},      {10, 23, 1, 0},
    };
    std::string library;
    for (const Field& f : fields)
        library += symbolBytes("", f.length, f.x, f.y, "Label7!");
    library.replace(128, 7, "ABCDEFG"); // a label of 7 characters without its NUL
    startWith(&library);
    for (std::size_t n = 0; n < std::size(fields); ++n)
        EXPECT_EQ(int{symbolTable.symbols[n].textLength}, fields[n].kept) << "symbol " << n + 1;
    EXPECT_EQ(std::string(symbolTable.symbols[0].label), "ABCDEF");
}

// A foreign picture stops before the byte that would scroll the window: a line feed on
// its last line, or a character in its last cell, wherever the cursor moves first.
TEST_F(SymbolTableTest, AForeignPictureStopsBeforeItWouldScroll) {
    const std::string lines5 = "\n\n\n\n\n", line6 = std::string(21, 'x');
    struct Picture {
        std::string bytes, kept;
    };
    const Picture pictures[] = {
        {lines5 + line6 + "yz", lines5 + line6},                // y on the last cell
        {lines5 + line6 + "\by" + "z", lines5 + line6 + "\by"}, // back one, then the last cell
        {lines5 + "\r\x07" + line6 + "\r\n", lines5 + "\r\x07" + line6 + "\r"},
        {std::string(22, 'w') + lines5, std::string(22, 'w') + "\n\n\n\n"}, // wrapped first
        {lines5 + "\b\b" + std::string(10, 'v'), lines5 + "\b\b" + std::string(10, 'v')},
    };
    std::string library;
    for (const Picture& p : pictures)
        library += symbolBytes(p.bytes, 0, 0, 0);
    startWith(&library);
    for (std::size_t n = 0; n < std::size(pictures); ++n)
        EXPECT_EQ(std::string(symbolTable.symbols[n].picture), pictures[n].kept)
            << "symbol " << n + 1;
}

TEST_F(SymbolTableTest, TypingIntoAForeignFieldOnTheLastLineKeepsTheCellIntact) {
    const std::string library =
        symbolFile(symbolBytes("Pic", 21, 12, 6), symbolBytes("\n\n\n\n\n\nZ", 0, 0, 0));
    startWith(&library);
    keys.queue({key::AltT});
    keys.queueText("abcdefghijklmnopqrstu");
    keys.queue(key::Enter);
    lastKey = '1';
    ASSERT_TRUE(stillWaiting([] { commandLoop(); }));
    // The field ends at column 21: the window never scrolled, so the marker's line (and
    // its colours) stayed out of the text.
    EXPECT_EQ(text(1, 1, 22), "Pic" + std::string(19, ' '));
    EXPECT_EQ(text(6, 12, 22), "abcdefghij ");
    EXPECT_EQ(std::string(cellAt(0, 0)->text), "Pic" + std::string(118, ' '));
    // A picture whose sixth line feed would scroll the window stops before it.
    keys.queue({key::Right, '2'});
    lastKey = 0;
    ASSERT_TRUE(stillWaiting([] { commandLoop(); }));
    EXPECT_EQ(std::string(symbolTable.symbols[1].picture), "\n\n\n\n\n");
    EXPECT_EQ(std::string(cellAt(1, 0)->text), std::string(121, ' '));
    EXPECT_EQ(text(6, 23 + 12, 23 + 13), "B1");
}

// The library the program ships, as compiled at build time.
TEST_F(SymbolTableTest, ShippedLibraryKeepsTheRules) {
    const std::string file = shippedFile("QLW.SYM");
    ASSERT_EQ(file.size(), 31u * 135u);
    for (int n = 0; n < 31; ++n) {
        SCOPED_TRACE(n + 1);
        SymbolRecord r;
        std::memcpy(&r, file.data() + n * 135, 135);
        const std::string picture(r.picture, ::strnlen(r.picture, sizeof r.picture));
        ASSERT_LT(picture.size(), sizeof r.picture);
        EXPECT_LE(picture.size(), 121u); // lines 1-5 and 11 columns of line 6
        for (char c : picture)
            EXPECT_TRUE(c >= 32 && c <= 126);
        const std::string label(r.label, ::strnlen(r.label, sizeof r.label));
        EXPECT_EQ(label.size(), 6u);
        if (r.textLength < 1) continue;
        // Every position of the field, and the cell after each line, lies in kept cells
        // on blank parts of the picture.
        const int L = r.textLength, W = L >= 22 ? L / 3 : L;
        for (int p = 0; p < L; ++p) {
            const int x = r.textX + p % W, y = r.textY + p / W;
            EXPECT_TRUE(x >= 1 && x + 1 <= 22 && ((y >= 1 && y <= 5) || (y == 6 && x <= 11)))
                << x << "," << y;
            const std::size_t at = static_cast<std::size_t>((y - 1) * 22 + (x - 1));
            if (at < picture.size()) {
                EXPECT_EQ(picture[at], ' ') << x << "," << y;
            }
        }
    }
}

} // namespace

namespace {

TEST(ShippedHelp, NineteenPagesOfTheViewersSize) {
    std::ifstream in(std::string(QUILLOW_TEST_DATA_DIR) + "/QLW.HLP", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 20064u);
    for (std::size_t i = 0; i < file.size(); i += 2) {
        const auto c = static_cast<unsigned char>(file[i]);
        const auto a = static_cast<unsigned char>(file[i + 1]);
        EXPECT_GE(c, 32u) << "page " << i / 1056;
        EXPECT_TRUE(a == 0x71 || a == 0x74) << "page " << i / 1056;
    }
}

} // namespace
