#pragma once
// The description of a flowchart given on the command line: --import writes it as a
// chart file; a description named in place of a chart is read and laid out once before
// the editor starts, so that what it says goes to standard error while it can be seen.

// quillow --import FILE.mmd [CHART.FLW]: the exit code (0 written; 1 not readable, a
// syntax error, an existing chart or one that cannot be written; 2 misused).
int importCommand(int argc, char** argv);

// For `quillow FILE.mmd`: the notes of reading and laying it out on standard error.
// False (exit code 1) when the editor is not to start: the file cannot be read or holds
// a syntax error.
bool checkDescriptionForEditor(const char* argument);
