#pragma once
// Charts drawn from rows of cells, and the flow graph and the chart listed as text.

#include "editing/editing_fixture.h"

#include "chart/cell_composition.h"
#include "chart/flow_graph.h"

#include <sstream>
#include <string>
#include <vector>

class FlowTest : public EditingTest {
  protected:
    // Rows of cells from row `first` (1-based) down: "1 . 29:yes" puts symbol 1 in column
    // A, nothing in B and a horizontal line with "yes" typed on it in C; a _ in a text
    // types a blank.
    static void drawRows(const std::vector<std::string>& rows, int first = 1) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::istringstream in(rows[r]);
            int column = 0;
            for (std::string item; in >> item; ++column) {
                if (item == ".") continue;
                const auto colon = item.find(':');
                std::string text = colon == std::string::npos ? "" : item.substr(colon + 1);
                for (char& c : text)
                    if (c == '_') c = ' ';
                CellRecord* cell = allocateCellRecord();
                composeCell(*cell, std::stoi(item.substr(0, colon)), text);
                putCell(column, first - 1 + static_cast<int>(r), cell);
            }
        }
        drawChart();
    }
    static std::string name(FlowCell c) { return nameOf(c.column, c.row); }
    // The edges as "A1>A3" (with its label: "A1>A3'yes'"), in the graph's order.
    static std::string edges(const FlowGraph& g) {
        std::string out;
        for (const FlowEdge& e : g.edges) {
            out += (out.empty() ? "" : " ") + name(g.nodes[static_cast<std::size_t>(e.from)].cell) +
                   ">" + name(g.nodes[static_cast<std::size_t>(e.to)].cell);
            if (!e.label.empty()) out += "'" + e.label + "'";
        }
        return out;
    }
    static std::string edges() { return edges(buildFlowGraph(chartGrid)); }
    // Every occupied cell as "cell:symbol", row by row.
    static std::string cells() {
        std::string out;
        for (int row = 0; row < kChartRows; ++row)
            for (int column = 0; column < kChartColumns; ++column)
                if (const CellRecord* r = cellAt(column, row))
                    out += (out.empty() ? "" : " ") + nameOf(column, row) + ":" +
                           std::to_string(r->symbol);
        return out;
    }
};
