#pragma once
// The chart named on the command line, opened at start-up.

#include <string>

// Whether name is a DOS file name: 1 to 8 characters, optionally a dot and 1 to 3
// more, none of them a blank, a control character or one DOS does not allow.
bool isDosFileName(const std::string& name);
// Opens the chart named by argument (nullptr: none) as the current chart: a directory
// part is changed into first, the name is upper-cased and loaded. A name the directory
// does not hold starts an empty chart under that name (a note says it is new). Without
// an argument, or when it cannot be used (message 6), the chart is the unnamed one.
// Ends with the status line shown.
void openCommandLineChart(const char* argument);
// Reads the chart named by argument into an emptied grid, found as start-up finds it
// (the name part upper-cased, then the file looked up case-blind in the directory part)
// but without changing into its directory and without showing anything. False when it
// cannot be opened or read whole; the indicator then holds the reason (0: the entry is
// not a file). False too, indicator 0, for a file that is no chart (ChartReadFaults):
// noChart, when given, then says why.
bool readCommandLineChart(const std::string& argument, std::string* noChart = nullptr);
