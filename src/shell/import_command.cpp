/*
 * Lays out a described flowchart, either to write it as a new chart file or only to report its
 * notes before the editor starts. Both ways find the data files first, then import, then tell the
 * notes.
 */
#include "shell/import_command.h"

#include "files/chart_file.h"
#include "files/command_line_chart.h"
#include "flowchart/import.h"
#include "os/data_files.h"
#include "os/errors.h"
#include "os/files.h"
#include "os/printable_name.h"
#include "os/process.h"

#include <cerrno>
#include <string>

namespace {

// One write for all the notes; none gives an empty text.
void tell(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes)
        text += "quillow: " + note + "\n";
    osWriteStandardError(text);
}

// A directory that is already set is kept.
void findDataFiles() {
    if (osDataDirectory().empty()) osSetDataDirectory(osDefaultDataDirectory());
}

} // namespace

int importCommand(const std::string& description, const std::string& chartGiven) {
    const std::string chart =
        chartGiven.empty() ? chartNameForDescription(description) : chartGiven;
    // As Save as: an existing file is never replaced.
    if (osFileExists(chart)) {
        // Refused before the import, so no layout is done in vain.
        tell({printableName(chart) + " exists: not replaced"});
        return 1;
    }
    findDataFiles();
    const FlowchartImport made = importFlowchart(description);
    // Told before the result is tested, so a failed import still explains itself.
    tell(made.notes);
    if (!made.ok) return 1;
    // Clears older errors, so that the one read below comes from the write.
    osResetError();
    // The last step cannot replace either: a file that took the name meanwhile stays.
    if (!writeChartFile(chart, ChartWrite::NewFile)) {
        const int error = osErrorIndicator();
        tell({error == EEXIST
                  ? printableName(chart) + " exists: not replaced"
                  : "cannot write " + printableName(chart) + ": " + osErrorText(error)});
        return 1;
    }
    return 0;
}

bool checkDescriptionForEditor(const char* argument) {
    findDataFiles();
    const FlowchartImport made = importFlowchart(argument);
    std::vector<std::string> notes = made.notes;
    const std::string chart = chartNameForDescription(argument);
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    const std::string name = chart.substr(chart.find_last_of('/') + 1);
    if (made.ok && !isDosFileName(name))
        notes.push_back(printableName(name) + " is no DOS name: the chart opens unnamed");
    else if (made.ok && osFileExists(chart))
        notes.push_back(printableName(chart) + " exists: the chart opens unnamed");
    tell(notes);
    return made.ok;
}
