#pragma once
// Charts of their own for the flow core's tests: a scratch chart drawn from rows of
// cells and read with the shipped symbol library, without the program around it; and
// any chart, or its flow graph, listed as text.

#include "chart/cell_composition.h"
#include "chart/flow_graph.h"
#include "chart/scratch_chart.h"
#include "chart/symbols.h"
#include "os/data_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Rows of cells from row `first` (1-based) down: "1 . 29:yes" puts symbol 1 in column
// A, nothing in B and a horizontal line with "yes" typed on it in C; a _ in a text
// types a blank.
inline void drawCells(ChartGrid& chart, const std::vector<std::string>& rows, int first = 1) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::istringstream in(rows[r]);
        int column = 0;
        for (std::string item; in >> item; ++column) {
            if (item == ".") continue;
            const auto colon = item.find(':');
            std::string text = colon == std::string::npos ? "" : item.substr(colon + 1);
            for (char& c : text)
                if (c == '_') c = ' ';
            CellRecord* cell = allocateCellRecord(chart);
            composeCell(*cell, std::stoi(item.substr(0, colon)), text);
            putCell(chart, {column, first - 1 + static_cast<int>(r)}, cell);
        }
    }
}

// Every occupied cell as "cell:symbol", row by row.
inline std::string cellsOf(const ChartGrid& chart) {
    std::string out;
    forEachCell([&](FlowCell c) {
        if (const CellRecord* r = cellAt(chart, c))
            out += (out.empty() ? "" : " ") + flowCellName(c) + ":" + std::to_string(r->symbol);
    });
    return out;
}

// The edges as "A1>A3" (with its label: "A1>A3'yes'"), in the graph's order.
inline std::string edgesOf(const FlowGraph& graph) {
    std::string out;
    for (const FlowEdge& e : graph.edges) {
        out += (out.empty() ? "" : " ") +
               flowCellName(graph.nodes[static_cast<std::size_t>(e.from)].cell) + ">" +
               flowCellName(graph.nodes[static_cast<std::size_t>(e.to)].cell);
        if (!e.label.empty()) out += "'" + e.label + "'";
    }
    return out;
}

// The shipped symbol library loaded and a scratch chart to draw on.
class ChartValueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        osSetDataDirectory(QUILLOW_TEST_DATA_DIR);
        ASSERT_TRUE(loadSymbolTable());
    }
    void TearDown() override { symbolTable = SymbolTable{}; }

    void draw(const std::vector<std::string>& rows) {
        emptyChart(chart());
        drawCells(chart(), rows);
    }
    ChartGrid& chart() { return scratch->grid; }
    std::string cells() const { return cellsOf(scratch->grid); }
    std::string edges() const { return edgesOf(buildFlowGraph(scratch->grid)); }

    std::unique_ptr<ScratchChart> scratch = std::make_unique<ScratchChart>();
};
