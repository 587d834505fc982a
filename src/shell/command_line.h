#pragma once
// The options of the command line, which do their work before the editor starts and
// need no terminal: a chart written to standard output as text or as a picture, the
// usage and the version.

// What runCommandLine returns when the editor is to start.
inline constexpr int kRunEditor = -1;

// Acts on an option in argv[1]: the exit code once it is done (0; 1 when the chart
// cannot be read or the output cannot be written; 2 for a command line it does not
// understand, after a usage line on standard error). kRunEditor for no option, or for
// "--", which is then taken away so that the next argument is the chart even when it
// begins with '-'.
// What the options before the chart ask of the editor.
struct EditorOptions {
    bool mouse = true; // --no-mouse: clicks stay with the terminal
};

// A leading --no-mouse is noted in editor and taken away first; only a chart (or "--"
// and a chart) may follow it.
int runCommandLine(int& argc, char**& argv, EditorOptions& editor);
