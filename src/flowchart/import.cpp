/*
 * Turns a description file into the current chart in stages: read, parse, make sure of the symbol
 * library, lay out into chartGrid. A stage that fails before the layout adds a note and returns
 * with ok still false. Parser warnings and layout problems only add notes, so ok can be true
 * beside them.
 */
#include "flowchart/import.h"

#include "chart/grid.h"
#include "chart/symbols.h"
#include "flowchart/layout.h"
#include "flowchart/reader.h"
#include "os/ascii.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "os/printable_name.h"

#include <cerrno>

namespace {

constexpr std::string_view kExtension = ".mmd";
// Far more than any chart of 594 cells needs; a larger file is refused unread.
constexpr std::size_t kLargestDescription = 4 << 20;

// The whole file, or false with why it could not be read.
bool readWhole(const std::string& path, std::string& text, std::string& why) {
    OsEntryInfo info;
    const bool asked = osEntryInfo(path, info);
    if (asked && info.kind == OsEntryKind::Regular &&
        osReadWholeFile(info.path, kLargestDescription, text) == OsReadEnd::Whole)
        return true;
    // Anything but a regular file is named by its kind, since no system error describes it. A
    // missing entry is reported as ENOENT outright, because the query itself succeeded; other
    // cases use the error indicator.
    if (asked && info.kind == OsEntryKind::Other)
        why = std::string(info.otherKind) + ", not a file";
    else
        why = osErrorText(asked && info.kind == OsEntryKind::Missing ? ENOENT : osErrorIndicator());
    return false;
}

} // namespace

bool isFlowchartDescription(const std::string& argument) {
    // The size test refuses a bare ".mmd", which has no name before the extension.
    if (argument.size() <= kExtension.size() || !asciiLower(argument).ends_with(kExtension))
        return false;
    // Refuses "docs/.mmd" too, where the name part is empty.
    return argument[argument.size() - kExtension.size() - 1] != '/';
}

std::string chartNameForDescription(const std::string& argument) {
    const std::size_t slash = argument.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Only the last dot counts: "docs/plan.v2.mmd" gives "docs/PLAN.V2.FLW". A dot in the
    // directory part or at the very start of the name ends nothing, so the whole name is kept.
    std::size_t nameEnd = argument.find_last_of('.');
    if (nameEnd == std::string::npos || nameEnd <= nameStart) nameEnd = argument.size();
    std::string out = argument.substr(0, nameStart);
    for (std::size_t i = nameStart; i < nameEnd; ++i)
        out += asciiUpper(argument[i]);
    return out + ".FLW";
}

FlowchartImport importFlowchart(const std::string& path) {
    FlowchartImport out;
    const std::string shown = printableName(path);
    std::string text, why;
    // Cleared first, so that an error left by earlier work is not given as the reason here.
    osResetError();
    if (!readWhole(path, text, why)) {
        out.notes.push_back("cannot read " + shown + ": " + why);
        osResetError();
        return out;
    }
    const DescriptionReading reading = readFlowDescription(text);
    if (!reading.ok) {
        out.notes.push_back(shown + ":" + std::to_string(reading.error.line) + ":" +
                            std::to_string(reading.error.column) + ": " +
                            printableName(reading.error.expected));
        return out;
    }
    for (const DescriptionWarning& w : reading.description.warnings)
        out.notes.push_back(shown + ":" + std::to_string(w.line) + ": " + printableName(w.what));
    // The symbols' fields and sides come from the library: without one nothing is laid.
    const SymbolRecord* process = symbolRecord(1);
    // A record with an empty picture counts as not loaded, just like no record.
    if ((!process || process->picture[0] == '\0') && !loadSymbolTable()) {
        out.notes.push_back("cannot lay out " + shown + ": no symbol library (QLW.SYM)");
        return out;
    }
    for (const std::string& problem : layOutFlowchart(chartGrid, reading.description).problems)
        out.notes.push_back(shown + ": " + printableName(problem));
    out.ok = true;
    return out;
}
