// Times the flow graph of a chart, in-process: the graph is built after every command,
// so it must come well within a key's time.
//
//   flow_graph_bench DATA_DIRECTORY CHART.FLW RUNS
//
// Prints the milliseconds of each build, one a line; exit status 1 when the symbol
// library or the chart cannot be read.

#include "chart/flow_graph.h"
#include "chart/symbols.h"
#include "files/command_line_chart.h"
#include "os/data_files.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: flow_graph_bench DATA_DIRECTORY CHART.FLW RUNS\n");
        return 2;
    }
    osSetDataDirectory(argv[1]);
    if (!loadSymbolTable() || !readCommandLineChart(argv[2])) return 1;
    const int runs = std::max(1, std::atoi(argv[3]));
    std::size_t edges = 0;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const FlowGraph graph = buildFlowGraph();
        const auto end = std::chrono::steady_clock::now();
        edges += graph.edges.size() + graph.nodes.size();
        std::printf("%.4f\n", std::chrono::duration<double, std::milli>(end - start).count());
    }
    return edges > 0 ? 0 : 1;
}
