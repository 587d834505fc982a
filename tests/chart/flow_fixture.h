#pragma once
// The program's chart drawn from rows of cells, and it and its flow graph listed as text.

#include "chart/chart_value.h"
#include "editing/editing_fixture.h"

#include <string>
#include <vector>

// The program's chart, drawn and listed as chart_value.h does a chart of its own.
class FlowTest : public EditingTest {
  protected:
    static void drawRows(const std::vector<std::string>& rows, int first = 1) {
        drawCells(chartGrid, rows, first);
        drawChart();
    }
    static std::string name(FlowCell c) { return flowCellName(c); }
    static std::string edges(const FlowGraph& graph) { return edgesOf(graph); }
    static std::string edges() { return edgesOf(buildFlowGraph(chartGrid)); }
    static std::string cells() { return cellsOf(chartGrid); }
};
