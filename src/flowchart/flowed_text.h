#pragma once
// A node's text laid into a symbol's field: broken into the field's lines at blanks
// (a word longer than a line is split), each line centred.

#include <string>
#include <string_view>

// The field text for composeCell; cut is set when the text did not fit.
std::string flowedText(std::string_view text, int symbol, bool& cut);
