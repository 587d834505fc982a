/*
 * Each export builds the flow graph afresh from the chart and writes it into one string, all nodes
 * before the edges. A node is named by its cell, and an edge finds the names of its two ends
 * through its indices into the same graph's node list. Text goes through glyphText first and is
 * quoted for the target syntax last, so the escapes are added to finished UTF-8 and are not
 * converted themselves.
 */
#include "output/flow_export.h"

#include "chart/flow_graph.h"
#include "chart/flow_shapes.h"
#include "chart/grid.h"
#include "output/cell_reading.h"
#include "output/glyph_text.h"

#include <string_view>
#include <vector>

namespace {

// The Graphviz node attributes of each symbol, by its number in the shipped library.
struct DotShape {
    int symbol;
    const char* attributes;
};

// Each string goes as it stands into the node's brackets after the label, so an entry with several
// attributes brings its own commas.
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
    {17, "shape=oval"},
    {18, "shape=cylinder"},
    {20, "shape=plaintext"},
    {31, "shape=plaintext"},
};

const char* dotShapeOf(int symbol) {
    for (const DotShape& s : kDotShapes)
        if (s.symbol == symbol) return s.attributes;
    return "shape=box";
}

// A symbol the shape table lacks is written as a process box.
const FlowShape& mermaidShapeOf(int symbol) {
    // Static, because the function returns a reference to it.
    static constexpr FlowShape kOtherShape{0, "[", "]", "rect"};
    const FlowShape* shape = flowShapeOf(symbol);
    return shape ? *shape : kOtherShape;
}

// Column 0, row 0 gives A1 and column 5, row 11 gives F12; the letter and the number keep the
// names of different cells apart.
std::string cellName(FlowCell c) {
    return std::string(1, static_cast<char>('A' + c.column)) + std::to_string(c.row + 1);
}

// The node's text lines, set as the figure sets them.
std::vector<std::string> nodeLines(FlowCell c) {
    std::vector<std::string> lines;
    // The node's cell must be occupied, since the record is dereferenced directly.
    for (const std::string& line : reflowedText(readCell(*cellAt(c.column, c.row))))
        lines.push_back(glyphText(line));
    return lines;
}

// Mermaid's text in double quotes: its entity codes stand for every character that
// the syntax or the label's markup would take for its own.
std::string mermaidQuoted(const std::vector<std::string>& lines) {
    std::string out = "\"";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Added outside the switch, so the break's own angle brackets are not turned into codes.
        if (i) out += "<br/>";
        for (const char c : lines[i]) {
            switch (c) {
            case '"':
                out += "#quot;";
                break;
            // The codes themselves begin with #, so a typed one needs its own: a#1 becomes a#35;1.
            // One pass over the text keeps the codes from being escaped again.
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
    // A node without text gets a blank between its quotes.
    if (lines.empty()) out += ' ';
    return out + "\"";
}

// DOT's text in double quotes, lines centred.
std::string dotQuoted(const std::vector<std::string>& lines) {
    std::string out = "\"";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += "\\n";
        for (const char c : lines[i]) {
            // A typed backslash is doubled, so a typed \n stays two characters and is not read as
            // the line break added above.
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
    }
    return out + "\"";
}

} // namespace

std::string mermaidFlowchart() {
    const FlowGraph g = buildFlowGraph();
    std::string out = "flowchart TD\n";
    for (const FlowNode& n : g.nodes) {
        const FlowShape& s = mermaidShapeOf(n.symbol);
        const std::string text = mermaidQuoted(nodeLines(n.cell));
        out += "    " + cellName(n.cell);
        // A shape without an opening bracket is written by its name; the others wrap the text, as
        // in A1["Start"].
        if (s.open.empty())
            out += "@{ shape: " + std::string(s.name) + ", label: " + text + " }\n";
        else
            out += std::string(s.open) + text + std::string(s.close) + "\n";
    }
    for (const FlowEdge& e : g.edges) {
        out += "    " + cellName(g.nodes[static_cast<std::size_t>(e.from)].cell) + " -->";
        // Gives A1 -->|"Yes"| A2, or A1 --> A2 when the flow has no label.
        if (!e.label.empty()) out += "|" + mermaidQuoted({glyphText(e.label)}) + "|";
        out += " " + cellName(g.nodes[static_cast<std::size_t>(e.to)].cell) + "\n";
    }
    return out;
}

std::string dotGraph(const std::string& name) {
    const FlowGraph g = buildFlowGraph();
    std::string out = "digraph " + dotQuoted({glyphText(name)}) + " {\n";
    out += "    node [fontname=\"sans-serif\"];\n";
    out += "    edge [fontname=\"sans-serif\"];\n";
    for (const FlowNode& n : g.nodes)
        out += "    \"" + cellName(n.cell) + "\" [label=" + dotQuoted(nodeLines(n.cell)) + ", " +
               dotShapeOf(n.symbol) + "];\n";
    for (const FlowEdge& e : g.edges) {
        out += "    \"" + cellName(g.nodes[static_cast<std::size_t>(e.from)].cell) + "\" -> \"" +
               cellName(g.nodes[static_cast<std::size_t>(e.to)].cell) + "\"";
        if (!e.label.empty()) out += " [label=" + dotQuoted({glyphText(e.label)}) + "]";
        out += ";\n";
    }
    return out + "}\n";
}
