#pragma once
// Text set into lines of a field at its blanks.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The words of text (runs of characters other than blanks) set into lines of at most
// `width` characters, as many to a line as fit with one blank between them; a word
// longer than a line is split, its last piece starting a line the next words may join.
std::vector<std::string> wordLines(std::string_view text, std::size_t width);
