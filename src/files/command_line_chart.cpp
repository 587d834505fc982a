#include "files/command_line_chart.h"

#include "chart/modified.h"
#include "chart/saved_point.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "files/load_save.h"
#include "flowchart/import.h"
#include "os/ascii.h"
#include "os/directory.h"
#include "os/dos_name.h"
#include "os/errors.h"
#include "os/files.h"
#include "services/colour_scheme.h"
#include "services/messages.h"
#include "services/status_line.h"

#include <cerrno>

namespace {

constexpr int kBaseLength = 8;
constexpr int kExtensionLength = 3;
bool isDosNamePart(const std::string& part, std::size_t maxLength) {
    if (part.empty() || part.size() > maxLength) return false;
    for (char c : part)
        if (!isDosNameCharacter(static_cast<unsigned char>(c))) return false;
    return true;
}

void startUnnamed() {
    currentFileName = kUnnamedChart;
    chartModified = 0;
    showStatusLine(currentFileName);
}

void refuse() {
    osResetError();
    showMessage(msg::CannotAccessFile);
    startUnnamed();
}

// A description laid out as a chart with changes, named after it unless that is no
// DOS name or a chart of that name exists (which a save must not replace).
void openDescription(const std::string& description, const std::string& name) {
    clearChart();
    if (!importFlowchart(description).ok) {
        clearChart();
        refuse();
        return;
    }
    osResetError();
    setAttribute(chartColours());
    drawChart();
    // No file holds these cells: undoing back to them leaves the changes unsaved.
    forgetSavedPoint();
    currentFileName =
        !isDosFileName(name) || osFileExists(name) ? std::string(kUnnamedChart) : name;
    chartModified = 1;
    showStatusLine(currentFileName);
}

} // namespace

bool isDosFileName(const std::string& name) {
    const auto dot = name.find('.');
    if (dot == std::string::npos) return isDosNamePart(name, kBaseLength);
    return isDosNamePart(name.substr(0, dot), kBaseLength) &&
           isDosNamePart(name.substr(dot + 1), kExtensionLength);
}

void openCommandLineChart(const char* argument) {
    if (!argument) {
        startUnnamed();
        return;
    }
    const std::string path = argument;
    const bool description = isFlowchartDescription(path);
    const auto slash = path.find_last_of('/');
    const std::string given = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string name = description ? chartNameForDescription(given) : given;
    // The name is checked first, so that a refused argument changes nothing. A
    // description whose chart name is no DOS name still opens, unnamed.
    if (!description && !isDosFileName(name)) {
        refuse();
        return;
    }
    if (slash != std::string::npos) {
        const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
        if (!osChangeDirectory(directory)) {
            refuse();
            return;
        }
    }
    if (description) {
        openDescription(given, name);
        return;
    }
    currentFileName = asciiUpper(name);
    mergeMode = 0;
    // A name nothing in the directory has yet is a new chart, written first by Save.
    if (!osEntryExists(currentFileName)) {
        osResetError();
        chartModified = 0;
        showStatusLine(currentFileName);
        showMessageNaming(msg::NewChart, currentFileName);
        return;
    }
    if (loadChart(currentFileName) == 1) startUnnamed();
}

namespace {

// Why a file read whole is no chart, or "" when it is one.
std::string noChartReason(const ChartReadFaults& faults) {
    if (faults.trailingBytes)
        return "its size is not a whole number of " + std::to_string(kChartRecordSize) +
               "-byte records";
    if (faults.outsideGrid)
        return std::to_string(faults.outsideGrid) + " of its records lie outside the grid";
    return "";
}

} // namespace

bool readCommandLineChart(const std::string& argument, std::string* noChart) {
    const auto slash = argument.find_last_of('/');
    const std::string name =
        asciiUpper(slash == std::string::npos ? argument : argument.substr(slash + 1));
    std::string path = name;
    if (slash != std::string::npos)
        path = osResolveName(slash == 0 ? "/" : argument.substr(0, slash)) + "/" + name;
    const OsFile file = openChartFile(path);
    if (file == kNoFile) return false;
    clearChart();
    ChartReadFaults faults;
    const ChartReadEnd end = readChartRecords(file, 0, &faults);
    if (end == ChartReadEnd::NoRoom) osSetError(ENOMEM);
    osClose(file);
    if (end != ChartReadEnd::EndOfFile) return false;
    const std::string reason = noChartReason(faults);
    if (noChart) *noChart = reason;
    if (reason.empty()) return true;
    clearChart();
    return false;
}
