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
#include <string>
#include <utility>
#include <vector>

// What the options before the chart ask of the editor: settings as (name, value), in
// the settings file's words, applied over the file's.
struct EditorOptions {
    std::vector<std::pair<std::string, std::string>> settings;
};

// The settings flags (--screen=, --wrap=, --follow-lines[=], --no-follow-lines,
// --mouse=, --no-mouse) lead the command line; they are noted in editor and taken away
// first, and only a chart (or "--" and a chart) may follow them.
int runCommandLine(int& argc, char**& argv, EditorOptions& editor);
