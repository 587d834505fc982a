#include "os/ascii.h"

#include <gtest/gtest.h>

namespace {

// Only A to Z and a to z are letters and change case: the bytes of other code pages
// stay, whatever the locale says of them (0xC4 and 0xE4 are one letter in Latin-1).
TEST(Ascii, OnlyTheAsciiLettersAreLettersAndChangeCase) {
    const std::string all = [] {
        std::string bytes;
        for (int b = 1; b < 256; ++b)
            bytes += static_cast<char>(b);
        return bytes;
    }();
    const std::string upper = asciiUpper(all), lower = asciiLower(all);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const char c = all[i];
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c)));
        const bool small = c >= 'a' && c <= 'z', capital = c >= 'A' && c <= 'Z';
        EXPECT_EQ(upper[i], small ? c - 32 : c);
        EXPECT_EQ(lower[i], capital ? c + 32 : c);
        EXPECT_EQ(isAsciiLetter(static_cast<unsigned char>(c)), small || capital);
    }
}

TEST(Ascii, CaseBlindOrderSortsLettersAsSmallOnes) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"PLAN.FLW", "plan.flw", 0},
        {"", "", 0},
        {"A", "", 1},
        {"plan", "PLANS", -1},
        {"_", "a", -1}, // '_' sorts before the small letters
        {"Z", "_", 1},
        {"\xC4", "\xE4", -1}, // not one letter here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const int got = asciiCompareIgnoringCase(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign);
        EXPECT_EQ(asciiSameIgnoringCase(c.a, c.b), c.sign == 0);
    }
}

TEST(Ascii, TrimmedTakesTheBlanksOffBothEnds) {
    EXPECT_EQ(trimmed(" \t a b \t "), "a b");
    EXPECT_EQ(trimmed(" \t "), "");
    EXPECT_EQ(trimmed("a\r"), "a\r");
    EXPECT_EQ(trimmed("\r a\r\n", " \r\n"), "a");
}

} // namespace
