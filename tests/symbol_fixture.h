#pragma once
// Builds QLW.SYM records for tests.

#include <cstring>
#include <string>

inline std::string symbolBytes(const std::string& picture, int length, int x, int y,
                               const std::string& label = "Test  ") {
    std::string r(135, '\0');
    std::memcpy(r.data(), picture.data(), picture.size() < 121 ? picture.size() : 121);
    auto put16 = [&r](int at, int v) {
        r[static_cast<std::size_t>(at)] = static_cast<char>(v & 0xFF);
        r[static_cast<std::size_t>(at) + 1] = static_cast<char>((v >> 8) & 0xFF);
    };
    put16(122, length);
    put16(124, x);
    put16(126, y);
    std::memcpy(r.data() + 128, label.data(), label.size() < 6 ? label.size() : 6);
    return r;
}

// A library of 31 symbols: symbol n is given, the rest have no picture and no text.
inline std::string symbolFile(const std::string& first, const std::string& second = "") {
    std::string file = first + (second.empty() ? symbolBytes("", 0, 0, 0) : second);
    for (int n = 3; n <= 31; ++n)
        file += symbolBytes("", n == 31 ? 20 : 0, 1, 2);
    return file;
}
