#pragma once
// For tests: what they read of the program's state that the program itself never asks.

#include <cstdint>
#include <string>
#include <string_view>

// The console's cursor, window-relative, and its current attribute.
int cursorColumn();
int cursorLine();
std::uint8_t currentAttribute();

namespace cp437 {
// A test's expected screen text written in UTF-8, in CP437; characters outside the code
// page become '?'.
std::string fromUtf8(std::string_view utf8);
} // namespace cp437

// How many files the os/ list holds open.
int osOpenFileCount();

// Whether the chart cursor has a cell window yet (start-up has placed it).
bool chartCursorIsSet();
