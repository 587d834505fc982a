/*
 * Changes the case of whole texts and orders them through the one-character functions of the
 * header, so no locale has a say.
 */
#include "os/ascii.h"

#include <algorithm>

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return asciiUpper(c); });
    return out;
}

std::string asciiLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) { return asciiLower(c); });
    return out;
}

int asciiCompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Compared as unsigned, so bytes from 128 up sort after the ASCII ones even where char is
        // signed.
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // With the common part equal the shorter text comes first: "AB" before "abc".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
