#pragma once
// The Print command and what it starts: printing the print range to the printer or to
// the chart's .ASC file, and Advance, one form feed to the printer.

#include <string>

// Print (Alt+P): the "Print to" dialog, then the printer or the file.
void printCommand();
// Advance (Alt+A): one form feed to the printer.
void advancePaper();

// The print file of a chart: its name with the extension replaced by ".ASC"; a name
// without an extension gets ".ASC" added (A.B prints to A.ASC, as a DOS name must).
std::string printFileName(const std::string& chartName);
