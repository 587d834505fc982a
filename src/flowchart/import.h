#pragma once
// A flowchart description file (NAME.mmd) made into the current chart: read, laid
// out on the grid, with what was skipped or could not be done told as lines for
// standard error.

#include <string>
#include <vector>

struct FlowchartImport {
    bool ok = false;                // the chart was made (it may still lack what notes name)
    std::vector<std::string> notes; // "FILE:line: ..." or "FILE: ...", no line ends
    int textsCut = 0;               // node texts cut to fit their symbols (notes name them)
};

// Whether a command-line argument names a description rather than a chart: it ends in
// .mmd, whatever the case.
bool isFlowchartDescription(const std::string& argument);
// The chart name a description is opened and written as: its name part upper-cased
// with .FLW for its extension, in the description's directory (the directory part kept).
std::string chartNameForDescription(const std::string& argument);
// Reads the file at path and lays it out on the emptied chart, the symbol library
// loaded first when it is not. Not ok (chart left empty) when the file cannot be
// read or holds a syntax error ("FILE:line:column: expected ..." as the one note).
FlowchartImport importFlowchart(const std::string& path);
