/*
 * Turns the flow problems of one chart into lines of text and the outcome into an exit code.
 */
#include "shell/check_command.h"

#include "chart/flow_check.h"
#include "os/printable_name.h"
#include "os/process.h"
#include "shell/export_command.h"

int checkCommand(const std::string& chart) {
    // The reader has already put its reason on standard error.
    if (readChartToExport(chart) != 0) return 1;
    const std::vector<FlowProblem> problems = flowProblems(chartGrid, buildFlowGraph(chartGrid));
    std::string text;
    for (const FlowProblem& p : problems)
        text += printableName(chart) + ":" + flowCellName(p.cell) + ": " + p.what + "\n";
    if (!osWriteStandardOutput(text)) {
        osWriteStandardError("quillow: cannot write to standard output\n");
        return 1;
    }
    return problems.empty() ? 0 : 1;
}
