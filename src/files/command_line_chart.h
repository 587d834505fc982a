#pragma once
// The chart named on the command line, opened at start-up.

#include <string>

// Whether name is a DOS file name: 1 to 8 characters, optionally a dot and 1 to 3
// more, none of them a blank, a control character or one DOS does not allow.
bool isDosFileName(const std::string& name);
// Opens the chart named by argument (nullptr: none) as the current chart: a directory
// part is changed into first, the name is upper-cased and loaded. Without an argument,
// or when it cannot be used (message 6), the chart is the unnamed one. Ends with the
// status line shown.
void openCommandLineChart(const char* argument);
