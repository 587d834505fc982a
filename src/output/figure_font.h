#pragma once
// The face the figure sets its text in, and how wide a text comes out in it. The stack
// names faces of one set of metrics (Liberation Sans, its Arimo twin, Arial, and
// Helvetica, which is within a hair of them), so that every renderer that has one of
// them lays a line out to the same width; most systems have one. The widths are those
// faces' advance widths, so a line can be fitted to its shape before it is drawn.

#include <string_view>

inline constexpr const char* kFigureFontStack = "Liberation Sans,Arimo,Arial,Helvetica,sans-serif";

// The width in pixels of a text of code page 437 bytes set at `size` pixels; a byte
// outside 32 to 126 counts as a digit's width.
double textWidth(std::string_view text, double size);
