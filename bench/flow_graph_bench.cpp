// Times the flow core in-process: the flow graph of a chart, which is built after every
// command, so it must come well within a key's time; and the import of a description,
// with the graphs it builds and the lines it routes.
//
//   flow_graph_bench DATA_DIRECTORY CHART.FLW RUNS
//   flow_graph_bench --check DATA_DIRECTORY CHART.FLW RUNS
//   flow_graph_bench --import DATA_DIRECTORY FILE.mmd RUNS
//
// Prints one line a run: the milliseconds of the build; with --check, of the build and
// the check of its flow that the editor makes after a command changed the chart; or of
// the import followed by its graph builds, its line routes and 1 where the chart was kept
// (0 where the import refused the description). Exit status 1 when the symbol library,
// the chart or the description cannot be read.

#include "chart/flow_check.h"
#include "chart/flow_graph.h"
#include "chart/symbols.h"
#include "files/command_line_chart.h"
#include "flowchart/import.h"
#include "os/data_files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

int timeImports(const char* description, int runs) {
    for (int i = 0; i < runs; ++i) {
        const FlowStatistics before = flowStatistics;
        const auto start = std::chrono::steady_clock::now();
        const FlowchartImport made = importFlowchart(description);
        const double ms = msSince(start);
        // Only a description that could not be read names no edge it could not draw.
        if (!made.ok && made.notes.size() == 1 &&
            made.notes[0].find(": expected") != std::string::npos)
            return 1;
        std::printf("%.4f %ld %ld %d\n", ms, flowStatistics.graphBuilds - before.graphBuilds,
                    flowStatistics.lineRoutes - before.lineRoutes, made.ok ? 1 : 0);
    }
    return 0;
}

int timeGraphs(int runs, bool checked) {
    std::size_t edges = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const FlowGraph graph = buildFlowGraph(chartGrid);
        if (checked) edges += flowProblems(chartGrid, graph).size();
        const double ms = msSince(start);
        edges += graph.edges.size() + graph.nodes.size();
        std::printf("%.4f\n", ms);
    }
    return edges > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const bool import = argc > 1 && std::strcmp(argv[1], "--import") == 0;
    const bool checked = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    if (argc < 4 + import + checked) {
        std::fprintf(stderr, "usage: flow_graph_bench DATA_DIRECTORY CHART.FLW RUNS\n"
                             "       flow_graph_bench --check DATA_DIRECTORY CHART.FLW RUNS\n"
                             "       flow_graph_bench --import DATA_DIRECTORY FILE.mmd RUNS\n");
        return 2;
    }
    const int skip = import || checked;
    osSetDataDirectory(argv[1 + skip]);
    if (!loadSymbolTable()) return 1;
    const int runs = std::max(1, std::atoi(argv[3 + skip]));
    if (import) return timeImports(argv[3], runs);
    if (!readCommandLineChart(argv[2 + skip])) return 1;
    return timeGraphs(runs, checked);
}
