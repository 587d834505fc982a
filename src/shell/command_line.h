#pragma once
// The command line: options anywhere, before or after the names, in any order, "--"
// ending them. The options that do their work before the editor starts need no
// terminal: a chart written to standard output or to a file as text or as a picture or
// a graph, a description laid out as a chart, the usage and the version.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What runCommandLine returns when the editor is to start.
inline constexpr int kRunEditor = -1;

// What the command line asks of the editor: the chart to open, and settings as (name,
// value), in the settings file's words, applied over the file's.
struct EditorOptions {
    std::optional<std::string> chart;
    std::vector<std::pair<std::string, std::string>> settings;
};

// Reads the whole command line and does what it asks: the exit code once done (0; 1
// when a chart or description cannot be read or the output cannot be written; 2, after
// a line naming what is wrong and a usage line on standard error, for a command line
// it does not understand), or kRunEditor with editor filled in. A second chart name for
// the editor is not opened; standard error says so.
int runCommandLine(int argc, const char* const* argv, EditorOptions& editor);

// Every option the command line takes, as -h lists it (a value shown as =VALUE).
std::span<const std::string_view> commandLineOptions();
// What -h prints.
std::string_view commandLineHelp();
