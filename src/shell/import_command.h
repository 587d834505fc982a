#pragma once
// The description of a flowchart given on the command line: --import writes it as a
// chart file; a description named in place of a chart is read and laid out once before
// the editor starts, so that what it says goes to standard error while it can be seen.

#include <string>

// quillow --import FILE.mmd [CHART.FLW] (chart empty: the description's name with .FLW):
// the exit code (0 written; 1 not readable, a syntax error, an existing chart or one
// that cannot be written).
int importCommand(const std::string& description, const std::string& chartGiven);

// For `quillow FILE.mmd`: the notes of reading and laying it out on standard error.
// False (exit code 1) when the editor is not to start: the file cannot be read or holds
// a syntax error.
bool checkDescriptionForEditor(const char* argument);
