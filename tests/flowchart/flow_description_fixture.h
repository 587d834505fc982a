#pragma once
// Described flowcharts compared as graphs: nodes by symbol and text, edges by their ends
// and label, whatever the node ids and the order.

#include "chart/flow_fixture.h"

#include "flowchart/reader.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// A text with its blanks and line breaks as single blanks, trimmed.
inline std::string words(std::string_view text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The graph as sorted lines: "symbol:text" for each node, "from > to 'label'" for each
// edge, its ends named by symbol and text, so that two layouts compare.
inline std::vector<std::string> canonical(const FlowDescription& d) {
    std::vector<std::string> out;
    auto node = [&](int v) {
        return std::to_string(d.nodes[v].symbol) + ":" + words(d.nodes[v].text);
    };
    for (std::size_t v = 0; v < d.nodes.size(); ++v)
        out.push_back(node(static_cast<int>(v)));
    for (const DescribedEdge& e : d.edges)
        out.push_back(node(e.from) + " > " + node(e.to) + " '" + e.label + "'");
    std::sort(out.begin(), out.end());
    return out;
}

inline FlowDescription read(const std::string& text) {
    const DescriptionReading r = readFlowDescription(text);
    EXPECT_TRUE(r.ok) << r.error.line << ":" << r.error.column << ": " << r.error.expected << "\n"
                      << text;
    return r.description;
}
