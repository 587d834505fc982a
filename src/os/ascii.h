#pragma once
// Text in ASCII terms, whatever the locale: the letters A to Z and a to z and their case
// (every other byte stays as it is), the digits, and the blanks at a text's ends.

#include <string>
#include <string_view>

constexpr bool isAsciiLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool isAsciiDigit(int c) {
    return c >= '0' && c <= '9';
}

constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string asciiUpper(std::string_view text);
std::string asciiLower(std::string_view text);
// Below 0, 0 or above 0 as a comes before, with or after b when the case of their
// letters is not told apart; the letters sort as small letters.
int asciiCompareIgnoringCase(std::string_view a, std::string_view b);
inline bool asciiSameIgnoringCase(std::string_view a, std::string_view b) {
    return asciiCompareIgnoringCase(a, b) == 0;
}

// text without the blanks (any of `blanks`) at its start and its end.
constexpr std::string_view trimmed(std::string_view text, std::string_view blanks = " \t") {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
