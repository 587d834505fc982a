/*
 * Turns the chart grid into Graphviz text. dotGraph builds the flow graph from the grid, writes
 * the nodes with their text and shape, then the edges. Both passes name a symbol by its cell
 * through flowCellName, and that shared name is what ties an edge to its nodes.
 */
#include "output/dot_export.h"

#include "chart/cell_reading.h"
#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "console/cp437.h"

#include <vector>

namespace {

// The Graphviz node attributes of each symbol, by its number in the shipped library.
struct DotShape {
    int symbol;
    const char* attributes;
};

constexpr DotShape kDotShapes[] = {
    {1, "shape=box"},
    {2, "shape=diamond"},
    {3, "shape=box, style=rounded"},
    {4, "shape=parallelogram"},
    {5, "shape=box, peripheries=2"},
    {6, "shape=note"},
    {7, "shape=circle"},
    {12, "shape=hexagon"},
    {13, "shape=invtrapezium"},
    {14, "shape=house"},
    {15, "shape=invtriangle"},
    {16, "shape=invhouse"},
    {17, "shape=cylinder"}, // Graphviz has no stored-data shape: its storage shape
    {18, "shape=cylinder"},
    {20, "shape=plaintext"},
    {31, "shape=plaintext"},
};

// A linear search of the table; a symbol number without a row, such as 8, comes out as a plain
// box.
const char* dotShapeOf(int symbol) {
    for (const DotShape& s : kDotShapes)
        if (s.symbol == symbol) return s.attributes;
    return "shape=box";
}

// DOT's text in double quotes, lines centred.
std::string dotQuoted(const std::vector<std::string>& lines) {
    std::string out = "\"";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Writes a backslash and an n, DOT's own line break, not a newline character. It bypasses
        // the escaping below, which would double the backslash and show it as text.
        if (i) out += "\\n";
        for (const char c : lines[i]) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

std::string dotGraph(const std::string& name) {
    const FlowGraph graph = buildFlowGraph(chartGrid);
    std::string out = "digraph " + dotQuoted({cp437::glyphText(name)}) + " {\n";
    out += "    node [fontname=\"sans-serif\"];\n";
    out += "    edge [fontname=\"sans-serif\"];\n";
    for (const FlowNode& node : graph.nodes) {
        if (node.paired) continue;
        out += "    \"" + flowCellName(node.cell) +
               "\" [label=" + dotQuoted(nodeTextLines(*cellAt(node.cell.column, node.cell.row))) +
               ", " + dotShapeOf(node.symbol) + "];\n";
    }
    // An edge's from and to are positions in graph.nodes, paired nodes included, so the node loop
    // skips those without removing them.
    for (const FlowEdge& edge : graph.flow) {
        out += "    \"" + flowCellName(graph.nodes[static_cast<std::size_t>(edge.from)].cell) +
               "\" -> \"" + flowCellName(graph.nodes[static_cast<std::size_t>(edge.to)].cell) +
               "\"";
        std::string attributes;
        if (!edge.label.empty()) attributes = "label=" + dotQuoted({cp437::glyphText(edge.label)});
        // An annotation's line is a comment: dotted, without a head.
        if (isCommentEdge(graph, edge))
            attributes +=
                std::string(attributes.empty() ? "" : ", ") + "style=dotted, arrowhead=none";
        // An edge with neither label nor dotted style gets no brackets.
        if (!attributes.empty()) out += " [" + attributes + "]";
        out += ";\n";
    }
    return out + "}\n";
}
