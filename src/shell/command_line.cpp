#include "shell/command_line.h"

#include "files/command_line_chart.h"
#include "os/errors.h"
#include "os/process.h"
#include "output/chart_export.h"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "usage: quillow [--no-mouse] [CHART.FLW] | --print CHART.FLW | --svg CHART.FLW | --help |\n"
    "       --version\n";

constexpr std::string_view kHelp =
    "Usage: quillow [--no-mouse] [CHART.FLW]\n"
    "       quillow --print CHART.FLW\n"
    "       quillow --svg CHART.FLW\n"
    "QUILLOW, a keyboard-driven flowchart editor for an 80 x 25 terminal.\n"
    "\n"
    "  CHART.FLW          open the chart in the editor (found whatever its case);\n"
    "                     without it the editor starts with NONAME.FLW\n"
    "  --print CHART.FLW  write the chart to standard output as plain text: six lines\n"
    "                     of six 22-character pieces per row, from the first to the\n"
    "                     last occupied row, trailing blanks cut\n"
    "  --svg CHART.FLW    write the same rows to standard output as an SVG picture\n"
    "  --no-mouse         leave the mouse to the terminal (its own selection of text)\n"
    "                     instead of taking clicks on the chart and the menus\n"
    "  --help             show this help\n"
    "  --version          show the version\n"
    "  --                 take the next argument as the chart, even if it begins with -\n"
    "\n"
    "The editor needs a terminal of at least 80 x 25; --print and --svg need none.\n"
    "Exit status: 0 when done, 1 when the chart cannot be read or the output not\n"
    "written, 2 for a command line that is not understood.\n";

constexpr std::string_view kVersion = "quillow 1.0\n";

struct ExportOption {
    std::string_view name;
    std::string (*render)();
};
constexpr ExportOption kExports[] = {{"--print", chartText}, {"--svg", chartSvg}};

int misused(const std::string& complaint) {
    osWriteStandardError("quillow: " + complaint + "\n" + std::string(kUsage));
    return 2;
}

int failed(const std::string& complaint) {
    osWriteStandardError("quillow: " + complaint + "\n");
    return 1;
}

int show(std::string_view text) {
    return osWriteStandardOutput(std::string(text)) ? 0 : failed("cannot write to standard output");
}

int exportChart(const ExportOption& option, const std::string& chart) {
    osResetError();
    if (!readCommandLineChart(chart)) {
        const int error = osErrorIndicator();
        return failed("cannot read " + chart + ": " +
                      (error ? osErrorText(error) : std::string("not a regular file")));
    }
    return show(option.render());
}

} // namespace

int runCommandLine(int& argc, char**& argv, EditorOptions& editor) {
    if (argc >= 2 && std::string_view(argv[1]) == "--no-mouse") {
        editor.mouse = false;
        --argc;
        ++argv;
        if (argc >= 2 && std::string_view(argv[1]).starts_with("-") &&
            std::string_view(argv[1]) != "--")
            return misused("--no-mouse goes only with a chart file");
    }
    if (argc < 2) return kRunEditor;
    const std::string_view option = argv[1];
    if (option == "--") {
        --argc;
        ++argv;
        return kRunEditor;
    }
    if (option.empty() || option[0] != '-') return kRunEditor;
    if (option == "--help") return argc == 2 ? show(kHelp) : misused("--help takes no argument");
    if (option == "--version")
        return argc == 2 ? show(kVersion) : misused("--version takes no argument");
    for (const ExportOption& each : kExports) {
        if (option != each.name) continue;
        if (argc != 3)
            return misused(std::string(each.name) +
                           (argc < 3 ? " needs a chart file" : " takes one chart file"));
        return exportChart(each, argv[2]);
    }
    return misused("unknown option " + std::string(option));
}
