/*
 * Reads all the arguments into one CommandLine, checks the whole against the action chosen, and
 * only then acts, so that a line which is refused starts no work. The reading and checking steps
 * hand back a complaint, empty when all is well, and runCommandLine turns a complaint into the
 * usage lines and exit code 2. Help, version, export, import and check return the exit code of
 * their work. The editor's path instead fills EditorOptions and returns kRunEditor, leaving the
 * start itself to the caller.
 */
#include "shell/command_line.h"

#include "flowchart/import.h"
#include "os/printable_name.h"
#include "os/process.h"
#include "services/settings.h"
#include "shell/check_command.h"
#include "shell/export_command.h"
#include "shell/import_command.h"
#include "shell/version.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

// Ends with its own newline, so misused adds none after it.
constexpr std::string_view kUsage =
    "usage: quillow [SETTINGS] [CHART.FLW | FILE.mmd] | --print CHART.FLW [-o FILE] |\n"
    "       --svg [--theme=dark] CHART.FLW [-o FILE] |\n"
    "       --mermaid CHART.FLW [-o FILE] | --dot CHART.FLW [-o FILE] |\n"
    "       --import FILE.mmd [CHART.FLW] | --check CHART.FLW | --help | --version\n";

constexpr std::string_view kHelp =
    "Usage: quillow [SETTINGS] [CHART.FLW | FILE.mmd]\n"
    "       quillow --print CHART.FLW [-o FILE]\n"
    "       quillow --svg [--theme=light|--theme=dark] CHART.FLW [-o FILE]\n"
    "       quillow --mermaid CHART.FLW [-o FILE]\n"
    "       quillow --dot CHART.FLW [-o FILE]\n"
    "       quillow --import FILE.mmd [CHART.FLW]\n"
    "       quillow --check CHART.FLW\n"
    "QUILLOW, a keyboard-driven flowchart editor for an 80 x 25 terminal.\n"
    "Options go anywhere on the line, in any order; -- ends them.\n"
    "\n"
    "  CHART.FLW          open the chart in the editor (found whatever its case);\n"
    "                     without it the editor starts with NONAME.FLW\n"
    "  FILE.mmd           open a flowchart written as text, laid out as a chart,\n"
    "                     unsaved, as FILE.FLW\n"
    "  --print CHART.FLW  write the chart to standard output as plain text: six lines\n"
    "                     of six 22-character pieces per row, from the first to the\n"
    "                     last occupied row, trailing blanks cut, stubs that lead\n"
    "                     nowhere left out\n"
    "  --svg CHART.FLW    write the chart to standard output as an SVG figure for\n"
    "                     documents: the symbols drawn as shapes joined by the flow's\n"
    "                     lines, the texts set in a sans-serif face, dark on white\n"
    "  --theme=dark       with --svg: in the screen's colours instead (--theme=light,\n"
    "                     the default)\n"
    "  --mermaid CHART.FLW  write the chart's flow to standard output as a Mermaid\n"
    "                     flowchart: a node per symbol, an edge per line\n"
    "  --dot CHART.FLW    the same flow as a Graphviz graph in the DOT language\n"
    "  -o FILE, --output=FILE\n"
    "                     with an export: write it to FILE instead, replacing FILE\n"
    "                     only once the export is whole; never a chart file\n"
    "  --import FILE.mmd [CHART.FLW]\n"
    "                     lay out a flowchart written as text (flowchart TD, A --> B)\n"
    "                     on the grid and write it as CHART.FLW (default: FILE.FLW\n"
    "                     beside it); an existing chart is not replaced\n"
    "  --check CHART.FLW  list the problems of the chart's flow, one a line,\n"
    "                     CHART.FLW:B5: a line that leads nowhere, in reading order;\n"
    "                     exit status 1 when there is any, 0 when none\n"
    "\n"
    "Settings, each also a line of ~/.config/quillow/settings ($XDG_CONFIG_HOME/\n"
    "quillow/settings), which the flag overrides:\n"
    "  --screen=whole     use the whole window (the default); --screen=classic keeps\n"
    "                     the 80 x 25 screen at its top-left (screen = classic)\n"
    "  --wrap=words       Enter lays a typed text out again at its spaces where each\n"
    "                     word fits its line; --wrap=characters (the default) not\n"
    "  --follow-lines     flow lines follow the symbols they join when those move;\n"
    "                     --no-follow-lines (the default) leaves them; the same as\n"
    "                     --follow-lines=yes or =no (follow-lines = yes)\n"
    "  --no-mouse         leave the mouse to the terminal (its own selection of text)\n"
    "                     instead of taking clicks on the chart and the menus; the\n"
    "                     same as --mouse=no (mouse = no), --mouse=yes the default\n"
    "  --quick-draw       a character typed on a symbol starts its text, and Enter\n"
    "                     on the text of a symbol just placed and joined goes on to\n"
    "                     the next step's cell; --no-quick-draw (the default) not;\n"
    "                     the same as --quick-draw=yes or =no (quick-draw = yes)\n"
    "NO_COLOR set and not empty selects the monochrome scheme.\n"
    "\n"
    "  -h, --help         show this help\n"
    "  -V, --version      show the version\n"
    "  --                 take every later argument as a name, even one beginning\n"
    "                     with -\n"
    "\n"
    "The editor needs a terminal of at least 80 x 25; the exports need none.\n"
    "Exit status: 0 when done, 1 when a chart or description cannot be read or is\n"
    "no chart, or the output not written, or --check finds a problem, 2 for a\n"
    "command line not understood.\n"
    "The keys, the files, the recovery file and the printers: man quillow\n";

// Every option, as the help names it; the tests hold the help, the manual and the
// README to this list.
constexpr std::string_view kOptions[] = {
    "--print",         "--svg",
    "--theme=",        "--mermaid",
    "--dot",           "-o",
    "--output=",       "--import",
    "--screen=",       "--wrap=",
    "--follow-lines",  "--no-follow-lines",
    "--follow-lines=", "--mouse=",
    "--no-mouse",      "-h",
    "--help",          "-V",
    "--version",       "--check",
    "--quick-draw",    "--no-quick-draw",
    "--quick-draw=",   "--",
};

// What the command line asks for, once read whole.
enum class Action { Editor, Help, Version, Export, Import, Check };

// Filled by readCommandLine and only read after that. The field exported is set exactly when
// action is Export, which the export case relies on when it dereferences it.
struct CommandLine {
    // Editor also means that no action option has been seen yet; chooseAction tests for it.
    Action action = Action::Editor;
    std::string actionOption; // the option that chose it
    const ExportOption* exported = nullptr;
    std::vector<std::string> names;
    std::string theme; // the value of --theme=, empty when not given
    std::string output;
    // Kept apart from output because --output= with nothing after it gives an empty name and still
    // counts as given.
    bool outputGiven = false;
    // In the order given; a flag that is repeated adds a second pair and does not replace the
    // first.
    std::vector<std::pair<std::string, std::string>> settings;
    std::string firstSetting; // as written, for messages
};

// Returns the exit code, so that a caller can return the call itself. Text the user typed freely
// goes through printableName before it gets into a complaint.
int misused(const std::string& complaint) {
    osWriteStandardError("quillow: " + complaint + "\n" + std::string(kUsage));
    return 2;
}

// Output that cannot be written makes even --help end with 1.
int show(std::string_view text) {
    if (osWriteStandardOutput(std::string(text))) return 0;
    osWriteStandardError("quillow: cannot write to standard output\n");
    return 1;
}

// One table serves both readOption, which refuses a name that is not in it, and themeOf, which
// looks up the value.
struct Theme {
    std::string_view name;
    FigureTheme theme;
};
constexpr Theme kThemes[] = {{"light", FigureTheme::Light}, {"dark", FigureTheme::Dark}};
// The "=" is part of the option: a bare --theme does not match and ends as an unknown option.
constexpr std::string_view kThemeOption = "--theme=";
// Without "=", since --output FILE and --output=FILE are both taken; readOption adds the sign for
// the second form.
constexpr std::string_view kOutputOption = "--output";

// The settings flags, by the settings file's names: --NAME=VALUE for each, and --NAME
// and --no-NAME for those that are yes or no.
constexpr std::string_view kSettingNames[] = {"screen", "wrap", "follow-lines", "mouse",
                                              "quick-draw"};
// Each name here is also in kSettingNames, which is what gives it the --NAME=VALUE form as well.
constexpr std::string_view kYesNoSettings[] = {"follow-lines", "mouse", "quick-draw"};

struct SettingFlag {
    std::string name; // empty: not a settings flag
    std::string value;
    bool understood = false;
};

// Translates a flag into the settings file's words: --wrap=words gives wrap and words,
// --quick-draw gives quick-draw and yes, --no-mouse gives mouse and no. A bare --screen matches
// neither list and comes back with an empty name, so the caller reports an unknown option and not
// a bad value.
SettingFlag settingFlag(std::string_view arg) {
    if (!arg.starts_with("--")) return {};
    arg.remove_prefix(2);
    SettingFlag flag;
    const auto equals = arg.find('=');
    // Without "=", equals is npos and this is the whole argument, so the loop below has to test
    // for npos too; otherwise a bare --screen would pass as a setting.
    const std::string_view name = arg.substr(0, equals);
    for (std::string_view each : kSettingNames)
        if (equals != std::string_view::npos && name == each)
            flag = {std::string(name), std::string(arg.substr(equals + 1))};
    for (std::string_view each : kYesNoSettings) {
        if (arg == each) flag = {std::string(each), "yes"};
        if (arg.starts_with("no-") && arg.substr(3) == each) flag = {std::string(each), "no"};
    }
    // The value is tried on a throwaway Settings, so that applySetting alone decides which values
    // exist and no list of them is repeated here. The accepted pair is only recorded, for the
    // editor to take later.
    Settings scratch;
    flag.understood = !flag.name.empty() && applySetting(scratch, flag.name, flag.value);
    return flag;
}

// An option that says what the run does; a second one is refused.
std::string chooseAction(CommandLine& line, Action action, std::string_view option) {
    // The same option given twice is refused as well: --help --help complains that --help does not
    // go with --help.
    if (line.action != Action::Editor)
        return std::string(option) + " does not go with " + line.actionOption;
    line.action = action;
    line.actionOption = std::string(option);
    // Not null here, because readOption asks for Export only after findExport knew the option.
    if (action == Action::Export) line.exported = findExport(option);
    return {};
}

// The option at argv[i] (with its value in the next argument, for -o); i moves past
// what it took. The complaint, or empty when it was understood.
std::string readOption(CommandLine& line, int argc, const char* const* argv, int& i) {
    const std::string_view arg = argv[i];
    if (arg == "-h" || arg == "--help") return chooseAction(line, Action::Help, arg);
    if (arg == "-V" || arg == "--version") return chooseAction(line, Action::Version, arg);
    if (arg == "--import") return chooseAction(line, Action::Import, arg);
    if (arg == "--check") return chooseAction(line, Action::Check, arg);
    if (findExport(arg)) return chooseAction(line, Action::Export, arg);
    if (arg.starts_with(kThemeOption)) {
        // An empty value matches no theme and is refused below, so an empty theme later on can
        // only mean that the option was not given.
        line.theme = std::string(arg.substr(kThemeOption.size()));
        for (const Theme& each : kThemes)
            if (line.theme == each.name) return {};
        return "unknown theme " + printableName(line.theme);
    }
    if (arg == "-o" || arg == kOutputOption) {
        // Checked before i moves, so that a trailing -o never reads past the last argument.
        if (i + 1 >= argc) return std::string(arg) + " needs a file name";
        // The next argument is taken whatever it looks like: after -o, both - and --svg are output
        // names. Moving i here keeps readCommandLine from reading it again as an option or a name.
        line.output = argv[++i];
    } else if (arg.starts_with("-o") && !arg.starts_with("--")) {
        // The value may be attached: -oflow.svg names flow.svg.
        line.output = std::string(arg.substr(2));
    } else if (arg.starts_with(std::string(kOutputOption) + "=")) {
        // The 1 skips the "=": in --output=a.svg the option is 8 characters long, so the name
        // starts at index 9.
        line.output = std::string(arg.substr(kOutputOption.size() + 1));
    } else if (const SettingFlag flag = settingFlag(arg); !flag.name.empty()) {
        // The name is known but applySetting refused the value, which deserves a different message
        // from an unknown option.
        if (!flag.understood) return "unknown value in " + printableName(std::string(arg));
        if (line.settings.empty()) line.firstSetting = std::string(arg);
        line.settings.emplace_back(flag.name, flag.value);
        return {};
    } else {
        return "unknown option " + printableName(std::string(arg));
    }
    // Only the output options get this far, the other branches having returned. A second output is
    // refused even when it names the same file; by then output is overwritten, which does not
    // matter since the complaint ends the run.
    if (line.outputGiven) return "more than one output file";
    line.outputGiven = true;
    return {};
}

// Reads every argument: options wherever they stand, names in their order.
std::string readCommandLine(int argc, const char* const* argv, CommandLine& line) {
    bool onlyNames = false; // after "--", every argument is a name
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Only the first "--" is dropped; a second one is a name like everything after it.
        if (!onlyNames && arg == "--") {
            onlyNames = true;
        } else if (onlyNames || arg.empty() || arg[0] != '-') {
            // An empty argument counts as a name, and testing for it first keeps arg[0] within the
            // text. A lone - is not a name: it goes to readOption, which refuses it as unknown.
            line.names.emplace_back(arg);
        } else if (std::string complaint = readOption(line, argc, argv, i); !complaint.empty()) {
            // Reading stops at the first complaint and leaves line half filled, so the caller must
            // not use it then.
            return complaint;
        }
    }
    return {};
}

// What the action chosen does not take of what was given.
std::string leftOver(const CommandLine& line) {
    // These two come first, so that --help with anything else gets this one message and not a
    // narrower one from below.
    const bool alone = line.action == Action::Help || line.action == Action::Version;
    if (alone &&
        (!line.names.empty() || !line.settings.empty() || !line.theme.empty() || line.outputGiven))
        return line.actionOption + " takes no argument";
    if (!line.settings.empty() && line.action != Action::Editor)
        return printableName(line.firstSetting) + " does not go with " + line.actionOption;
    // The test of exported guards the look at themed. With --mermaid --theme=dark the message is
    // that --mermaid takes no theme; with --check, or with no action at all, it is that --theme=
    // goes with --svg only.
    if (!line.theme.empty() && !(line.exported && line.exported->themed))
        return line.exported ? line.actionOption + " takes no theme"
                             : "--theme= goes with --svg only";
    if (line.outputGiven && !line.exported)
        return "-o goes with --print, --svg, --mermaid and --dot only";
    if (line.exported && line.names.size() != 1)
        return line.actionOption +
               (line.names.empty() ? " needs a chart file" : " takes one chart file");
    if (line.action == Action::Check && line.names.size() != 1)
        return std::string("--check ") +
               (line.names.empty() ? "needs a chart file" : "takes one chart file");
    if (line.action == Action::Import && (line.names.empty() || line.names.size() > 2))
        return "--import takes a description and at most one chart file";
    // Past this point Export and Check have exactly one name and Import one or two, so
    // runCommandLine may call names.front() for them. The editor passes with any number of names,
    // and startEditor deals with the surplus.
    return {};
}

// Unknown names were refused while reading, so the fallback is reached only when no theme was
// given.
FigureTheme themeOf(const CommandLine& line) {
    for (const Theme& each : kThemes)
        if (line.theme == each.name) return each.theme;
    return FigureTheme::Light;
}

// The editor starts, after a description named in place of a chart was read once.
int startEditor(const CommandLine& line, EditorOptions& editor) {
    // Set before the early return, so that the settings count also when no chart is named.
    editor.settings = line.settings;
    if (line.names.empty()) return kRunEditor;
    editor.chart = line.names.front();
    std::string notOpened;
    for (std::size_t i = 1; i < line.names.size(); ++i)
        notOpened += "quillow: " + printableName(line.names[i]) +
                     " is not opened: the editor opens one chart\n";
    // Written before the description is read, so this notice appears even if that fails. With one
    // name the text is empty.
    osWriteStandardError(notOpened);
    // Only a description is read here; an ordinary chart goes to the editor unread. On failure the
    // reasons are already on standard error, so 1 is returned without another message.
    if (isFlowchartDescription(*editor.chart) && !checkDescriptionForEditor(editor.chart->c_str()))
        return 1;
    return kRunEditor;
}

} // namespace

int runCommandLine(int argc, const char* const* argv, EditorOptions& editor) {
    CommandLine line;
    if (std::string complaint = readCommandLine(argc, argv, line); !complaint.empty())
        return misused(complaint);
    // Has to come before the switch, whose cases take the names and the export option for granted.
    if (std::string complaint = leftOver(line); !complaint.empty()) return misused(complaint);
    switch (line.action) {
    case Action::Help:
        return show(kHelp);
    case Action::Version:
        return show(versionLine());
    case Action::Import:
        // An empty second name tells importCommand to derive the chart's name from the
        // description's.
        return importCommand(line.names.front(),
                             line.names.size() > 1 ? line.names[1] : std::string());
    case Action::Export:
        return exportCommand(*line.exported, line.names.front(), themeOf(line), line.output);
    case Action::Check:
        return checkCommand(line.names.front());
    case Action::Editor:
        break;
    }
    return startEditor(line, editor);
}

// The span points at a table that lives as long as the program, so callers may keep it.
std::span<const std::string_view> commandLineOptions() {
    return kOptions;
}

std::string_view commandLineHelp() {
    return kHelp;
}
