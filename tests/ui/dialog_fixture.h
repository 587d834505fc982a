#pragma once
// The program at rest in the colour scheme, with a help file whose page n is filled with
// the letter 'A' + n, for the dialog, field and Default box tests.

#include "harness.h"

#include <string>

// One line of the dialog box, columns 67 to 80, with its colours as boxColours gives them.
struct BoxLine {
    int line;
    const char* text;
    const char* colours;
};

class DialogTest : public ProgramTest {
  protected:
    static constexpr std::uint8_t kPanel = 0x71, kHighlight = 0x47, kShadow = 0x70;

    void SetUp() override {
        ProgramTest::SetUp();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        std::string help;
        for (int n = 0; n < 19; ++n)
            for (int i = 0; i < 44 * 12; ++i) {
                help += static_cast<char>('A' + n);
                help += static_cast<char>(0x10 + n);
            }
        writeFile("QLW.HLP", help);
        start();
        ASSERT_EQ(run(), kInputEnded);
    }

    static bool showsHelpPage(int n) { return ch(11, 7) == 'A' + n && ch(54, 18) == 'A' + n; }

    // The colours of line y, columns 67 to 80: 'p' panel, 'h' highlight, 's' shadow.
    static std::string boxColours(int y) {
        std::string out;
        for (int x = 67; x <= 80; ++x) {
            const std::uint8_t a = attr(x, y);
            out += a == kPanel ? 'p' : a == kHighlight ? 'h' : a == kShadow ? 's' : '?';
        }
        return out;
    }
    static std::string boxText(int y) { return text(y, 67, 80); }
    template <std::size_t N> static void expectLines(const BoxLine (&lines)[N]) {
        for (const BoxLine& l : lines) {
            EXPECT_EQ(boxText(l.line), l.text) << "line " << l.line;
            EXPECT_EQ(boxColours(l.line), l.colours) << "line " << l.line;
        }
    }
};
