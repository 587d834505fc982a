#pragma once
// The exports of the command line (--print, --svg, --mermaid, --dot): the chart named
// is read as the editor finds it and written to standard output, or to a file given with
// -o, which is replaced whole only once the export is complete.

#include "output/chart_figure.h"

#include <string>
#include <string_view>

struct ExportOption {
    std::string_view name;
    std::string (*render)(const FigureOptions&);
    bool themed; // takes --theme=
};

// The export option of that name, or nullptr.
const ExportOption* findExport(std::string_view name);

// Writes the export of chart to standard output (output empty or "-") or to the file
// output. The exit code: 0 written; 1 when the chart cannot be read, the output cannot
// be written, or output would be a chart file (a name of a chart or recovery file, or
// the chart read itself), which is never written.
int exportCommand(const ExportOption& option, const std::string& chart, FigureTheme theme,
                  const std::string& output);

// Reads the chart named, as the editor finds it, and the symbol library; 0 when read,
// else 1 with the reason on standard error.
int readChartToExport(const std::string& chart);
