#pragma once
// The chart as plain text for other programs: the rows from the first to the last
// occupied one in the print layout (six lines of six 22-character pieces per row).
// Characters outside 32 to 126, which only a chart written elsewhere holds, are given
// as their code page 437 glyphs in UTF-8, as the screen shows them.

#include <string>

// Each line with its trailing blanks cut and ended by a line feed; empty for an empty
// chart. The stubs of symbols that lead nowhere are left out (the flow graph of the
// chart says where lines go); the chart itself is left as it is.
std::string printLayoutText();
