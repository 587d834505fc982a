#include "flowchart/import.h"

#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "chart/symbols.h"
#include "flowchart/layout.h"
#include "flowchart/reader.h"
#include "os/ascii.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "os/printable_name.h"

#include <algorithm>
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
    if (asked && info.kind == OsEntryKind::Other)
        why = std::string(info.otherKind) + ", not a file";
    else
        why = osErrorText(asked && info.kind == OsEntryKind::Missing ? ENOENT : osErrorIndicator());
    return false;
}

// The warnings, each kind once at its first line, the lines after it counted.
void tellWarnings(const std::string& shown, const std::vector<DescriptionWarning>& warnings,
                  std::vector<std::string>& notes) {
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        const DescriptionWarning& w = warnings[i];
        const auto same = [&](const DescriptionWarning& o) { return o.what == w.what; };
        if (std::any_of(warnings.begin(), warnings.begin() + i, same)) continue;
        const auto more = std::count_if(warnings.begin() + i + 1, warnings.end(), same);
        notes.push_back(
            shown + ":" + std::to_string(w.line) + ": " + printableName(w.what) +
            (more ? " (and on " + std::to_string(more) + " more line" + (more > 1 ? "s" : "") + ")"
                  : ""));
    }
}

// The described node at a cell, for naming an edge the chart holds.
std::string nodeAtCell(const FlowDescription& description, const FlowchartLayout& layout,
                       FlowCell cell) {
    for (std::size_t v = 0; v < layout.cells.size(); ++v)
        if (layout.cells[v] == cell) return description.nodes[v].id;
    return "the symbol at " + std::string(1, static_cast<char>('A' + cell.column)) +
           std::to_string(cell.row + 1);
}

// Whether a label read back is the described one, or the start of it where it was cut
// to fit its line (which the layout has named).
bool sameLabel(const std::string& read, const std::string& described) {
    return read == described || (!read.empty() && described.starts_with(read));
}

// What the chart's flow, read back, lacks of the description's graph or has beyond it,
// edge by edge with their labels; empty when the two are the same.
std::vector<std::string> graphDifferences(const FlowDescription& description,
                                          const FlowchartLayout& layout) {
    std::vector<std::string> out;
    std::vector<FlowLink> read = flowLinks(buildFlowGraph(chartGrid));
    for (std::size_t v = 0; v < layout.cells.size(); ++v)
        if (layout.cells[v].column < 0)
            out.push_back("node " + description.nodes[v].id + " is not in the chart");
    for (const DescribedEdge& e : description.edges) {
        const FlowCell from = layout.cells[e.from], to = layout.cells[e.to];
        auto it = std::find_if(read.begin(), read.end(), [&](const FlowLink& l) {
            return l.from == from && l.to == to && l.label == e.label;
        });
        if (it == read.end())
            it = std::find_if(read.begin(), read.end(), [&](const FlowLink& l) {
                return l.from == from && l.to == to && sameLabel(l.label, e.label);
            });
        if (it != read.end()) {
            read.erase(it);
            continue;
        }
        out.push_back("edge " + description.nodes[e.from].id + " --> " +
                      description.nodes[e.to].id + (e.label.empty() ? "" : " (" + e.label + ")") +
                      " could not be drawn");
    }
    for (const FlowLink& l : read)
        out.push_back("the chart would read an edge " + nodeAtCell(description, layout, l.from) +
                      " --> " + nodeAtCell(description, layout, l.to) + " that is not described");
    return out;
}

} // namespace

bool isFlowchartDescription(const std::string& argument) {
    if (argument.size() <= kExtension.size() || !asciiLower(argument).ends_with(kExtension))
        return false;
    return argument[argument.size() - kExtension.size() - 1] != '/';
}

std::string chartNameForDescription(const std::string& argument) {
    const std::size_t slash = argument.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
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
    tellWarnings(shown, reading.description.warnings, out.notes);
    // The symbols' fields and sides come from the library: without one nothing is laid.
    const SymbolRecord* process = symbolRecord(1);
    if ((!process || process->picture[0] == '\0') && !loadSymbolTable()) {
        out.notes.push_back("cannot lay out " + shown + ": no symbol library (QLW.SYM)");
        return out;
    }
    const FlowchartLayout layout = layOutFlowchart(chartGrid, reading.description);
    if (layout.rowsNeeded > 0) {
        out.notes.push_back(shown + ": the chart needs " + std::to_string(layout.rowsNeeded) +
                            " rows, more than the " + std::to_string(kChartRows) +
                            " a chart has: nothing laid out");
        return out;
    }
    // The chart is kept only when its flow, read back, is the description's graph.
    const std::vector<std::string> differences = graphDifferences(reading.description, layout);
    for (const std::string& problem : layout.problems)
        out.notes.push_back(shown + ": " + printableName(problem));
    for (const std::string& difference : differences)
        out.notes.push_back(shown + ": " + printableName(difference));
    if (!differences.empty()) {
        emptyChart(chartGrid);
        out.notes.push_back(
            shown + ": the chart would not hold the description's graph: " + "nothing laid out");
        return out;
    }
    out.ok = true;
    out.textsCut = layout.textsCut;
    return out;
}
