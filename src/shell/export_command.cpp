#include "shell/export_command.h"

#include "chart/symbols.h"
#include "files/command_line_chart.h"
#include "flowchart/mermaid_writer.h"
#include "os/ascii.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/printable_name.h"
#include "os/process.h"
#include "output/chart_export.h"
#include "output/dot_export.h"
#include "services/settings.h"

namespace {

std::string plainText(const FigureOptions&) {
    return printLayoutText();
}

std::string mermaidText(const FigureOptions&) {
    return mermaidFlowchart();
}

std::string dotText(const FigureOptions& options) {
    return dotGraph(options.title);
}

constexpr ExportOption kExports[] = {{"--print", plainText, false},
                                     {"--svg", chartFigure, true},
                                     {"--mermaid", mermaidText, false},
                                     {"--dot", dotText, false}};

int failed(const std::string& complaint) {
    osWriteStandardError("quillow: " + complaint + "\n");
    return 1;
}

std::string reason() {
    const int error = osErrorIndicator();
    return error ? osErrorText(error) : std::string("not a regular file");
}

// The chart's name as the editor gives it: the name part, upper-cased.
std::string chartName(const std::string& chart) {
    return asciiUpper(chart.substr(chart.find_last_of('/') + 1));
}

// A chart file's extension, or a recovery file's (.SAV, .SA1 to .SA9).
bool chartExtension(const std::string& path) {
    const std::string name = asciiUpper(path.substr(path.find_last_of('/') + 1));
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string extension = name.substr(dot + 1);
    return extension == "FLW" || extension == "SAV" ||
           (extension.size() == 3 && extension.starts_with("SA") && extension[2] >= '1' &&
            extension[2] <= '9');
}

// The file a name stands for, found case-blind as the program finds names.
OsEntryId fileOf(const std::string& name) {
    OsEntryInfo info;
    if (!osEntryInfo(name, info) || info.kind == OsEntryKind::Missing) return {};
    return osFileIdentity(info.path);
}

// An export never goes over a chart: not under a chart's or recovery file's name, not
// over the chart it was made from.
bool wouldBeAChart(const std::string& output, const std::string& chart) {
    OsEntryInfo info;
    const bool found = osEntryInfo(output, info) && info.kind != OsEntryKind::Missing;
    osResetError();
    if (chartExtension(output) || (found && chartExtension(info.path))) return true;
    return sameEntry(fileOf(output), fileOf(chart));
}

// A new file beside the old one takes its place once every byte is written.
bool writeFile(const std::string& output, const std::string& text) {
    OsReplacement out;
    const OsReplacementGuard guard{out};
    if (!osBeginReplace(output, out)) return false;
    if (osWrite(out.file, text.data(), text.size()) != static_cast<long>(text.size())) {
        osAbandonReplace(out);
        return false;
    }
    return osCommitReplace(out);
}

} // namespace

const ExportOption* findExport(std::string_view name) {
    for (const ExportOption& each : kExports)
        if (each.name == name) return &each;
    return nullptr;
}

int readChartToExport(const std::string& chart) {
    osResetError();
    std::string noChart;
    if (!readCommandLineChart(chart, &noChart)) {
        if (!noChart.empty()) return failed(printableName(chart) + " is no chart: " + noChart);
        return failed("cannot read " + printableName(chart) + ": " + reason());
    }
    // Each reads the chart's flow by the symbol library, and the figure tells drawing from
    // text by it; without one, every character is text and every stub stays.
    if (osDataDirectory().empty()) osSetDataDirectory(osDefaultDataDirectory());
    loadSymbolTable();
    // A text typed with wrap = words is read as that setting laid it out.
    readSettingsFile();
    return 0;
}

int exportCommand(const ExportOption& option, const std::string& chart, FigureTheme theme,
                  const std::string& output) {
    const bool toFile = !output.empty() && output != "-";
    if (toFile && wouldBeAChart(output, chart))
        return failed(printableName(output) + " is a chart's name: an export is not written there");
    if (readChartToExport(chart) != 0) return 1;
    const std::string text = option.render({chartName(chart), theme});
    osResetError();
    if (!toFile) return osWriteStandardOutput(text) ? 0 : failed("cannot write to standard output");
    if (!writeFile(output, text))
        return failed("cannot write " + printableName(output) + ": " + reason());
    return 0;
}
