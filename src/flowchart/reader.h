#pragma once
// The reader of a flowchart written as text in the Mermaid flowchart syntax: a pure
// function from the text to the graph it describes, nodes with their symbols and
// texts, edges with their labels, or the place of the first syntax error. It reads
// each line by recursive descent (statement, node group, node, link) and stops at the
// first error; statements that draw nothing here are skipped with a warning. Texts
// come out in code page 437, their blanks collapsed.

#include <string>
#include <string_view>
#include <vector>

enum class FlowDirection { TopDown, LeftRight };

struct DescribedNode {
    std::string id;
    int symbol = 1;   // a symbol number of the shipped library
    std::string text; // in code page 437, blanks for line breaks
};

struct DescribedEdge {
    int from = -1, to = -1; // indices into FlowDescription::nodes
    std::string label;      // in code page 437
    bool arrow = true;      // false for an open link (---)
};

// A statement read but not acted on, with its line counted from 1.
struct DescriptionWarning {
    int line = 0;
    std::string what;
};

struct FlowDescription {
    FlowDirection direction = FlowDirection::TopDown;
    std::vector<DescribedNode> nodes; // in the order first named
    std::vector<DescribedEdge> edges; // in the order written
    std::vector<DescriptionWarning> warnings;
};

struct DescriptionError {
    int line = 0, column = 0; // counted from 1, the column in bytes
    std::string expected;     // "expected ..."
};

struct DescriptionReading {
    bool ok = false;
    FlowDescription description; // when ok
    DescriptionError error;      // when not
};

DescriptionReading readFlowDescription(std::string_view text);
