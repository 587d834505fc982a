/*
 * Turns the graph built from the global chart grid into Mermaid text in two passes, node
 * declarations first and edges after. Both passes name a node by its cell through flowCellName, so
 * the two ends of an edge match the names declared above. Node texts and edge labels share one
 * quoting routine.
 */
#include "flowchart/mermaid_writer.h"

#include "chart/cell_reading.h"
#include "chart/flow_graph.h"
#include "chart/grid.h"
#include "console/cp437.h"
#include "flowchart/shapes.h"

#include <vector>

namespace {

// A symbol the shape table lacks is written as a process box.
const FlowShape& mermaidShapeOf(int symbol) {
    // Static, so the reference returned below stays valid after the call.
    static constexpr FlowShape kOtherShape{0, "[", "]", "rect"};
    const FlowShape* shape = flowShapeOf(symbol);
    return shape ? *shape : kOtherShape;
}

// Mermaid's text in double quotes: its entity codes stand for every character that
// the syntax or the label's markup would take for its own.
std::string mermaidQuoted(const std::vector<std::string>& lines) {
    std::string out = "\"";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "<br/>";
        // Each character is replaced once, straight into the output, so the # that opens a code is
        // not itself escaped: the lines a<b and c become "a#lt;b<br/>c".
        for (const char c : lines[i]) {
            switch (c) {
            case '"':
                out += "#quot;";
                break;
            case '#':
                out += "#35;";
                break;
            case '%':
                out += "#37;";
                break;
            case '&':
                out += "#amp;";
                break;
            case '<':
                out += "#lt;";
                break;
            case '>':
                out += "#gt;";
                break;
            case '|':
                out += "#124;";
                break;
            case '\\':
                out += "#92;";
                break;
            case '`':
                out += "#96;";
                break;
            default:
                out += c;
            }
        }
    }
    // A node without lines gets a single space, so its quotes are not empty.
    if (lines.empty()) out += ' ';
    return out + "\"";
}

} // namespace

std::string mermaidFlowchart() {
    const FlowGraph graph = buildFlowGraph(chartGrid);
    std::string out = "flowchart TD\n";
    for (const FlowNode& node : graph.nodes) {
        // Skipping a node here leaves the indexes alone, which edge.from and edge.to rely on
        // below.
        if (node.paired) continue;
        const FlowShape& s = mermaidShapeOf(node.symbol);
        const std::string text =
            mermaidQuoted(nodeTextLines(*cellAt(node.cell.column, node.cell.row)));
        out += "    " + flowCellName(node.cell);
        // A shape without brackets of its own is written by name in the attribute form.
        if (s.open.empty())
            out += "@{ shape: " + std::string(s.name) + ", label: " + text + " }\n";
        else
            out += std::string(s.open) + text + std::string(s.close) + "\n";
    }
    for (const FlowEdge& edge : graph.flow) {
        // An annotation's line is a comment: dotted, without a head.
        out += "    " + flowCellName(graph.nodes[static_cast<std::size_t>(edge.from)].cell) +
               (isCommentEdge(graph, edge) ? " -.-" : " -->");
        // The label is passed as one line, so no break is added; a bar inside it becomes #124; and
        // cannot close the label early.
        if (!edge.label.empty()) out += "|" + mermaidQuoted({cp437::glyphText(edge.label)}) + "|";
        out += " " + flowCellName(graph.nodes[static_cast<std::size_t>(edge.to)].cell) + "\n";
    }
    return out;
}
