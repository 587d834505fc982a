#pragma once
// The printed text of the chart, the same for the print file and the printer: six lines
// for each chart row, each line the six cells' pieces side by side and a CR LF.

#include "chart/grid.h"
#include "os/print_sink.h"

#include <string>

inline constexpr int kPrintLinesPerRow = 6;
inline constexpr int kPrintPieceWidth = 22;
// The longest line: six full pieces and the line end.
inline constexpr int kPrintLineMax = kChartColumns * kPrintPieceWidth + 2;

// Line `line` (0 to 5) of a chart row made of these cells (nullptr for an empty one)
// into out, line end included; its length. An empty cell's piece is 22 blanks; an
// occupied cell's is up to 22 characters of its text from 22 x line, with 11 blanks
// after a piece of 11 characters or fewer.
int printLineOf(const CellRecord* const (&cells)[kChartColumns], int line,
                char (&out)[kPrintLineMax]);
// Sends the six lines of chart row `row` to the sink, each one as soon as it is made,
// as UTF-8 where the sink wants it. False when the sink failed.
bool printRow(PrintSink& sink, int row);
