#include "shell/command_line.h"

#include "chart/symbols.h"
#include "files/command_line_chart.h"
#include "flowchart/import.h"
#include "flowchart/mermaid_writer.h"
#include "os/ascii.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "os/printable_name.h"
#include "os/process.h"
#include "output/chart_export.h"
#include "output/chart_figure.h"
#include "output/dot_export.h"
#include "services/settings.h"
#include "shell/import_command.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view kUsage =
    "usage: quillow [SETTINGS] [CHART.FLW | FILE.mmd] | --print CHART.FLW |\n"
    "       --svg [--theme=dark] CHART.FLW | --mermaid CHART.FLW | --dot CHART.FLW |\n"
    "       --import FILE.mmd [CHART.FLW] | --help | --version\n";

constexpr std::string_view kHelp =
    "Usage: quillow [SETTINGS] [CHART.FLW]\n"
    "       quillow --print [--] CHART.FLW\n"
    "       quillow --svg [--theme=light|--theme=dark] [--] CHART.FLW\n"
    "       quillow --mermaid [--] CHART.FLW\n"
    "       quillow --dot [--] CHART.FLW\n"
    "       quillow --import FILE.mmd [CHART.FLW]\n"
    "QUILLOW, a keyboard-driven flowchart editor for an 80 x 25 terminal.\n"
    "\n"
    "  CHART.FLW          open the chart in the editor (found whatever its case);\n"
    "                     without it the editor starts with NONAME.FLW\n"
    "  --print CHART.FLW  write the chart to standard output as plain text: six lines\n"
    "                     of six 22-character pieces per row, from the first to the\n"
    "                     last occupied row, trailing blanks cut, stubs that lead\n"
    "                     nowhere left out\n"
    "  --svg CHART.FLW    write the chart to standard output as an SVG figure for\n"
    "                     documents: the symbols drawn as shapes joined by the flow's\n"
    "                     lines, the texts set in a sans-serif face, dark on white\n"
    "  --theme=dark       with --svg: in the screen's colours instead\n"
    "  --mermaid CHART.FLW  write the chart's flow to standard output as a Mermaid\n"
    "                     flowchart: a node per symbol, an edge per line\n"
    "  --dot CHART.FLW    the same flow as a Graphviz graph in the DOT language\n"
    "  --import FILE.mmd [CHART.FLW]\n"
    "                     lay out a flowchart written as text (flowchart TD, A --> B)\n"
    "                     on the grid and write it as CHART.FLW (default: FILE.FLW\n"
    "                     beside it); an existing chart is not replaced. FILE.mmd in\n"
    "                     place of a chart opens it laid out, unsaved, as FILE.FLW\n"
    "\n"
    "Settings, each also a line of ~/.config/quillow/settings ($XDG_CONFIG_HOME/\n"
    "quillow/settings), which the flag overrides:\n"
    "  --screen=whole     use the whole window (the default); --screen=classic keeps\n"
    "                     the 80 x 25 screen at its top-left (screen = classic)\n"
    "  --wrap=words       Enter lays a typed text out again at its spaces where each\n"
    "                     word fits its line; --wrap=characters (the default) not\n"
    "  --follow-lines     flow lines follow the symbols they join when those move;\n"
    "                     --no-follow-lines (the default) leaves them\n"
    "  --no-mouse         leave the mouse to the terminal (its own selection of text)\n"
    "                     instead of taking clicks on the chart and the menus; the\n"
    "                     same as --mouse=no (mouse = no), --mouse=yes the default\n"
    "NO_COLOR set and not empty selects the monochrome scheme.\n"
    "\n"
    "  -h, --help         show this help\n"
    "  -V, --version      show the version\n"
    "  --                 take the next argument as the chart, even if it begins with -\n"
    "\n"
    "The editor needs a terminal of at least 80 x 25; the exports need none.\n"
    "Exit status: 0 when done, 1 when the chart cannot be read or the output not\n"
    "written, 2 for a command line that is not understood.\n"
    "The keys, the files, the recovery file and the printers: man quillow\n";

constexpr std::string_view kVersion = "quillow " QUILLOW_VERSION "\n";

std::string plainText(const FigureOptions&) {
    return printLayoutText();
}

std::string mermaidText(const FigureOptions&) {
    return mermaidFlowchart();
}

std::string dotText(const FigureOptions& options) {
    return dotGraph(options.title);
}

struct ExportOption {
    std::string_view name;
    std::string (*render)(const FigureOptions&);
    bool themed; // takes --theme=
};
constexpr ExportOption kExports[] = {{"--print", plainText, false},
                                     {"--svg", chartFigure, true},
                                     {"--mermaid", mermaidText, false},
                                     {"--dot", dotText, false}};

struct Theme {
    std::string_view name;
    FigureTheme theme;
};
constexpr Theme kThemes[] = {{"light", FigureTheme::Light}, {"dark", FigureTheme::Dark}};
constexpr std::string_view kThemeOption = "--theme=";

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

// The chart's name as the editor gives it: the name part, upper-cased.
std::string chartName(const std::string& chart) {
    return asciiUpper(chart.substr(chart.find_last_of('/') + 1));
}

int exportChart(const ExportOption& option, const std::string& chart, FigureTheme theme) {
    osResetError();
    if (!readCommandLineChart(chart)) {
        const int error = osErrorIndicator();
        return failed("cannot read " + printableName(chart) + ": " +
                      (error ? osErrorText(error) : std::string("not a regular file")));
    }
    // Each reads the chart's flow by the symbol library, and the figure tells drawing from
    // text by it; without one, every character is text and every stub stays.
    if (osDataDirectory().empty()) osSetDataDirectory(osDefaultDataDirectory());
    loadSymbolTable();
    // A text typed with wrap = words is read as that setting laid it out.
    readSettingsFile();
    return show(option.render({chartName(chart), theme}));
}

// The arguments after an export option: one chart and, where the option takes one, a
// theme in any place.
int exportWith(const ExportOption& option, int argc, char** argv) {
    std::vector<std::string> charts;
    FigureTheme theme = FigureTheme::Light;
    bool onlyCharts = false; // after "--", every argument is a chart
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!onlyCharts && arg == "--") {
            onlyCharts = true;
            continue;
        }
        if (onlyCharts || arg.substr(0, kThemeOption.size()) != kThemeOption) {
            charts.emplace_back(arg);
            continue;
        }
        if (!option.themed) return misused(std::string(option.name) + " takes no theme");
        const Theme* found = nullptr;
        for (const Theme& each : kThemes)
            if (arg.substr(kThemeOption.size()) == each.name) found = &each;
        if (!found) return misused("unknown theme " + std::string(arg.substr(kThemeOption.size())));
        theme = found->theme;
    }
    if (charts.size() != 1)
        return misused(std::string(option.name) +
                       (charts.empty() ? " needs a chart file" : " takes one chart file"));
    return exportChart(option, charts.front(), theme);
}

// The settings flags, by the settings file's names: --NAME=VALUE for each, and --NAME
// and --no-NAME for those that are yes or no.
constexpr std::string_view kSettingNames[] = {"screen", "wrap", "follow-lines", "mouse"};
constexpr std::string_view kYesNoSettings[] = {"follow-lines", "mouse"};

struct SettingFlag {
    std::string name; // empty: not a settings flag
    std::string value;
    bool understood = false;
};

SettingFlag settingFlag(std::string_view arg) {
    if (!arg.starts_with("--")) return {};
    arg.remove_prefix(2);
    SettingFlag flag;
    const auto equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    for (std::string_view each : kSettingNames)
        if (equals != std::string_view::npos && name == each) {
            flag = {std::string(name), std::string(arg.substr(equals + 1))};
        }
    for (std::string_view each : kYesNoSettings) {
        if (arg == each) flag = {std::string(each), "yes"};
        if (arg.starts_with("no-") && arg.substr(3) == each) flag = {std::string(each), "no"};
    }
    Settings scratch;
    flag.understood = !flag.name.empty() && applySetting(scratch, flag.name, flag.value);
    return flag;
}

// The editor starts, after a description named in place of a chart was read once.
int editorFor(int argc, char** argv) {
    if (argc >= 2 && isFlowchartDescription(argv[1]) && !checkDescriptionForEditor(argv[1]))
        return 1;
    return kRunEditor;
}

} // namespace

int runCommandLine(int& argc, char**& argv, EditorOptions& editor) {
    bool settingGiven = false;
    while (argc >= 2) {
        const SettingFlag flag = settingFlag(argv[1]);
        if (flag.name.empty()) break;
        if (!flag.understood)
            return misused("unknown value in " + printableName(std::string(argv[1])));
        editor.settings.emplace_back(flag.name, flag.value);
        settingGiven = true;
        --argc;
        ++argv;
    }
    if (settingGiven && argc >= 2 && std::string_view(argv[1]).starts_with("-") &&
        std::string_view(argv[1]) != "--")
        return misused(printableName(argv[1]) + " does not go with settings");
    if (argc < 2) return kRunEditor;
    const std::string_view option = argv[1];
    if (option == "--") {
        --argc;
        ++argv;
        return editorFor(argc, argv);
    }
    if (option.empty() || option[0] != '-') return editorFor(argc, argv);
    if (option == "--help" || option == "-h")
        return argc == 2 ? show(kHelp) : misused(std::string(option) + " takes no argument");
    if (option == "--version" || option == "-V")
        return argc == 2 ? show(kVersion) : misused(std::string(option) + " takes no argument");
    if (option == "--import") return importCommand(argc, argv);
    for (const ExportOption& each : kExports)
        if (option == each.name) return exportWith(each, argc, argv);
    return misused("unknown option " + printableName(std::string(option)));
}
