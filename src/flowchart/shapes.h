#pragma once
// The symbols as the node shapes of the text description: the bracket pair around a
// node's text, or the shape name of the `@{ shape: ... }` form where no bracket pair
// exists. The first table holds the forms the --mermaid export writes and the reader
// reads, so that a chart written and read back gives its symbols again; the second the
// other forms people write by hand. The loop limit end is written in the loop start's
// form, which reads back as a loop start.

#include <string_view>

struct FlowShape {
    int symbol;
    std::string_view open, close; // empty: only the named form
    std::string_view name;        // the name in `@{ shape: name }`
};

inline constexpr FlowShape kFlowShapes[] = {
    {1, "[", "]", "rect"},      // process
    {2, "{", "}", "diam"},      // decision
    {3, "([", "])", "stadium"}, // terminator
    {4, "[/", "/]", "lean-r"},  // input/output
    {5, "[[", "]]", "subproc"}, // predefined process
    {6, "", "", "doc"},         // document
    {7, "((", "))", "circle"},  // connector
    {12, "{{", "}}", "hex"},    // preparation
    {13, "", "", "sl-rect"},    // manual input
    {14, "", "", "notch-pent"}, // loop limit start (and end)
    {15, "", "", "flip-tri"},   // off-page connector
    {17, "", "", "bow-rect"},   // stored data
    {18, "[(", ")]", "cyl"},    // disk
    {20, "", "", "brace"},      // annotation
    {31, "", "", "text"},       // text block
};

// Forms only read: other spellings of the shapes above.
inline constexpr FlowShape kFlowShapeSpellings[] = {
    {3, "(", ")", "rounded"},
    {4, "[\\", "\\]", "lean-l"},
    {13, "[/", "\\]", "trap-b"},
    {13, "[\\", "/]", "trap-t"},
    {15, ">", "]", "odd"},
    {7, "(((", ")))", "dbl-circ"},
    {1, "", "", "rectangle"},
    {1, "", "", "process"},
    {1, "", "", "proc"},
    {2, "", "", "diamond"},
    {2, "", "", "decision"},
    {2, "", "", "question"},
    {3, "", "", "pill"},
    {3, "", "", "terminal"},
    {3, "", "", "event"},
    {4, "", "", "in-out"},
    {4, "", "", "lean-right"},
    {4, "", "", "lean-left"},
    {4, "", "", "out-in"},
    {5, "", "", "subroutine"},
    {5, "", "", "subprocess"},
    {5, "", "", "fr-rect"},
    {6, "", "", "document"},
    {7, "", "", "circ"},
    {7, "", "", "sm-circ"},
    {7, "", "", "f-circ"},
    {7, "", "", "junction"},
    {12, "", "", "hexagon"},
    {12, "", "", "prepare"},
    {13, "", "", "manual-input"},
    {13, "", "", "sloped-rectangle"},
    {14, "", "", "loop-limit"},
    {15, "", "", "off-page"},
    {17, "", "", "stored-data"},
    {18, "", "", "cylinder"},
    {18, "", "", "database"},
    {18, "", "", "db"},
    {18, "", "", "das"},
    {18, "", "", "lin-cyl"},
    {20, "", "", "comment"},
    {20, "", "", "brace-r"},
    {20, "", "", "braces"},
};

inline constexpr int kLoopLimitStart = 14, kLoopLimitEnd = 16;

// The row the writer uses for symbol n, or nullptr for a symbol the table lacks.
constexpr const FlowShape* flowShapeOf(int symbol) {
    if (symbol == kLoopLimitEnd) symbol = kLoopLimitStart;
    for (const FlowShape& s : kFlowShapes)
        if (s.symbol == symbol) return &s;
    return nullptr;
}

namespace flow_shapes_detail {
constexpr bool writtenFormsAreDistinct() {
    for (const FlowShape& a : kFlowShapes)
        for (const FlowShape& b : kFlowShapes) {
            if (&a == &b) continue;
            if (a.symbol == b.symbol || a.name == b.name) return false;
            if (!a.open.empty() && a.open == b.open && a.close == b.close) return false;
        }
    return true;
}
} // namespace flow_shapes_detail
static_assert(flow_shapes_detail::writtenFormsAreDistinct(),
              "each symbol is written one way and read back as itself");
