/*
 * Feeds short flowchart descriptions through the reader and the placement step, and checks which
 * cell of the chart grid each node gets. The cases go through place(), which reads the text,
 * places the graph and checks rules that hold for any placement, so a test body only states what
 * is particular to its graph. Placement knows nodes by index, and the helpers turn ids back into
 * indices. The last test is separate: it checks how flowedText() breaks and centres a text for a
 * symbol, which needs the symbol table loaded first.
 */
#include "chart/symbols.h"
#include "flowchart/flowed_text.h"
#include "flowchart/placement.h"
#include "flowchart/reader.h"
#include "os/data_files.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// A reading that fails marks the test as failed but does not stop it, so the placement still runs
// on whatever description came back.
FlowDescription described(const char* text) {
    const DescriptionReading r = readFlowDescription(text);
    EXPECT_TRUE(r.ok) << r.error.expected;
    return r.description;
}

// Nodes are searched by id because their index depends on the order in which the text first names
// them. An unknown id fails the test, and the 0 returned only lets the caller go on.
int nodeIndex(const FlowDescription& d, const std::string& id) {
    for (std::size_t i = 0; i < d.nodes.size(); ++i)
        if (d.nodes[i].id == id) return static_cast<int>(i);
    ADD_FAILURE() << "no node " << id;
    return 0;
}

// Keeps the description beside its placement, since the cells carry no ids: cell i belongs to node
// i of d.
struct Placed {
    FlowDescription d;
    FlowchartPlacement p;
    FlowCell at(const std::string& id) const { return p.cells[nodeIndex(d, id)]; }
};

// Besides placing the graph, checks that each placed node lies inside the grid, shares its cell
// with no other node and has none directly above or below it. The default gap leaves at least one
// row free between layers.
Placed place(const char* text, int gap = 2) {
    Placed out{described(text), {}};
    out.p = placeFlowchart(out.d, gap);
    // Holds the cells met so far. Looking both up and down from each new cell finds a stacked pair
    // whichever of the two comes first.
    std::set<std::pair<int, int>> taken;
    for (FlowCell c : out.p.cells) {
        // Column -1 marks a node that was left out. It has no cell, so the grid checks do not
        // apply to it.
        if (c.column < 0) continue;
        EXPECT_TRUE(c.column < kChartColumns && c.row >= 0 && c.row < kChartRows);
        EXPECT_TRUE(taken.insert({c.column, c.row}).second) << "two nodes in one cell";
        // Stacked nodes would join with an edge of no cells.
        EXPECT_FALSE(taken.count({c.column, c.row - 1}) || taken.count({c.column, c.row + 1}))
            << "nodes stacked without a row between them";
    }
    return out;
}

TEST(FlowchartPlacement, LayersAndColumns) {
    {
        SCOPED_TRACE("a straight sequence runs down the middle column, a row between each");
        const Placed s = place("flowchart TD\nA --> B --> C --> D");
        for (const char* id : {"A", "B", "C", "D"})
            EXPECT_EQ(s.at(id).column, 2) << id;
        // A difference of 2 means one empty row between the two nodes, which the line needs to be
        // drawn in.
        EXPECT_EQ(s.at("B").row - s.at("A").row, 2);
        EXPECT_EQ(s.at("D").row - s.at("C").row, 2);
        EXPECT_TRUE(s.p.problems.empty());
    }
    {
        SCOPED_TRACE("two branches side by side, merging below both, with room to turn");
        const Placed s = place("flowchart TD\nA{x} -->|yes| B\nA -->|no| C\nB --> D\nC --> D");
        EXPECT_EQ(s.at("B").row, s.at("C").row);
        EXPECT_NE(s.at("B").column, s.at("C").column);
        // One row more than in a straight sequence: a line that leaves the middle column has to
        // turn on its way to a branch.
        EXPECT_GE(s.at("B").row - s.at("A").row, 3);
        EXPECT_GT(s.at("D").row, s.at("B").row);
        // A free column between the branches, the decision above them both.
        EXPECT_GE(std::abs(s.at("B").column - s.at("C").column), 2);
        // The two comparisons are strict, so the decision must stand between its branches and not
        // straight above one of them.
        EXPECT_GT(s.at("A").column, std::min(s.at("B").column, s.at("C").column));
        EXPECT_LT(s.at("A").column, std::max(s.at("B").column, s.at("C").column));
    }
    {
        SCOPED_TRACE("a loop back keeps reading order: the edge that closes it is turned");
        const Placed s = place("flowchart TD\nA --> B --> C --> D\nC --> B");
        EXPECT_LT(s.at("A").row, s.at("B").row);
        EXPECT_LT(s.at("B").row, s.at("C").row);
        EXPECT_LT(s.at("C").row, s.at("D").row);
        // reversed has one entry for each edge in the order of the text: 0 is A to B, 1 is B to C,
        // 2 is C to D, and 3 is C to B, the one that closes the loop.
        EXPECT_TRUE(s.p.reversed[3]);
        EXPECT_FALSE(s.p.reversed[0] || s.p.reversed[1] || s.p.reversed[2]);
    }
    {
        SCOPED_TRACE("four successors share one row");
        const Placed s = place("flowchart TD\nA --> B & C & D & E");
        std::set<int> columns;
        for (const char* id : {"B", "C", "D", "E"}) {
            // B is compared with itself too, which is harmless and keeps the loop plain.
            EXPECT_EQ(s.at(id).row, s.at("B").row);
            columns.insert(s.at(id).column);
        }
        EXPECT_EQ(columns.size(), 4u);
    }
    {
        SCOPED_TRACE("a layer of seven goes on over rows of three in the same columns, "
                     "the columns between them free for the lines");
        const Placed s = place("flowchart TD\nA --> B & C & D & E & F & G & H\nH --> Z");
        std::map<int, int> perRow;
        std::set<int> columns;
        for (const char* id : {"B", "C", "D", "E", "F", "G", "H"}) {
            ++perRow[s.at(id).row];
            columns.insert(s.at(id).column);
        }
        // Seven nodes on three rows, with 3 on the first and 2 on the last, leave 2 for the middle
        // one: 3, 2, 2 and not 3, 3, 1.
        ASSERT_EQ(perRow.size(), 3u);
        EXPECT_EQ(perRow.begin()->second, 3);
        EXPECT_EQ(perRow.rbegin()->second, 2);
        // Three distinct columns for all seven nodes show that the shorter rows reuse the columns
        // of the first row.
        ASSERT_EQ(columns.size(), 3u);
        for (int c : columns)
            EXPECT_EQ(columns.count(c + 1), 0u) << c;
        // The layer after a split one must clear its last row, not just its first.
        EXPECT_GT(s.at("Z").row, perRow.rbegin()->first);
    }
    {
        SCOPED_TRACE("left to right: layers in columns, a column between each");
        const Placed s = place("flowchart LR\nA --> B --> C\nA --> D");
        EXPECT_EQ(s.at("A").column, 0);
        EXPECT_EQ(s.at("B").column, 2);
        EXPECT_EQ(s.at("C").column, 4);
        // D is one step from A, as B is, so both belong to the second layer and share its column.
        EXPECT_EQ(s.at("D").column, 2);
        EXPECT_EQ(s.at("B").row, s.at("A").row);
        EXPECT_EQ(s.at("C").row, s.at("B").row);
        EXPECT_EQ(s.p.direction, FlowDirection::LeftRight);
    }
    {
        SCOPED_TRACE("left to right in every column: each layer a row below the one before, "
                     "two where a label needs a piece to stand on");
        const Placed s = place("flowchart LR\nA --> B --> C -->|go| D --> E");
        // Nodes are indexed in the order A to E, so i is both the layer and the expected column.
        // With A on row r the others are on r+1, r+2, r+4 and r+5: the step of two is at i = 3,
        // where the edge from C to D has the label.
        for (int i = 1; i < 5; ++i) {
            const FlowCell before = s.p.cells[i - 1], here = s.p.cells[i];
            EXPECT_EQ(here.column, i);
            EXPECT_EQ(here.row, before.row + (i == 3 ? 2 : 1));
        }
    }
    {
        SCOPED_TRACE("seven layers do not go left to right: said, and laid out top down");
        const Placed s = place("flowchart LR\nA --> B --> C --> D --> E --> F --> G");
        EXPECT_EQ(s.p.direction, FlowDirection::TopDown);
        // Asserted, not just expected, because the next line reads the first entry.
        ASSERT_EQ(s.p.problems.size(), 1u);
        EXPECT_EQ(s.p.problems[0], "7 layers do not fit in 6 columns: laid out top down");
        EXPECT_EQ(s.at("G").column, 2);
    }
}

// R, A and Y form one path and P, Q and X another, so X and Y share the third layer and can be
// ordered against each other. The test compares two orders and names no columns: A left of B
// requires Y left of X, and the mirror image passes as well.
TEST(FlowchartPlacement, BarycentreSweepsUncrossEdges) {
    // X and Y are named first, so they start in that order, under B and A crossed.
    const Placed s = place("flowchart TD\nX\nY\nR --> A & B\nA --> Y\nB --> X\nP --> Q\nQ --> X");
    EXPECT_EQ(s.at("A").column < s.at("B").column, s.at("Y").column < s.at("X").column);
}

TEST(FlowchartPlacement, WhatDoesNotFitIsLeftOutAndNamed) {
    // Builds a chain of 61 nodes, N0 to N60. Nodes stand two rows apart, so N49 is on row 98, the
    // last of 99. N50 would need row 100, and it and the ten after it make the 11 problems.
    std::string text = "flowchart TD\n";
    for (int i = 0; i < 60; ++i)
        text += "N" + std::to_string(i) + " --> N" + std::to_string(i + 1) + "\n";
    const Placed s = place(text.c_str(), 1);
    EXPECT_EQ(s.at("N49").row, 98);
    EXPECT_EQ(s.at("N50").column, -1);
    ASSERT_EQ(s.p.problems.size(), 11u);
    EXPECT_EQ(s.p.problems[0], "node N50 does not fit in 99 rows: left out");
}

TEST(FlowedText, BrokenAtBlanksAndCentredInTheField) {
    // The symbol table has to be loaded before flowedText() is called, because the width and
    // number of text rows depend on the symbol.
    osSetDataDirectory(QUILLOW_TEST_DATA_DIR);
    ASSERT_TRUE(loadSymbolTable());
    // The field is the symbol's text rows joined without a separator. Symbol 1 has rows of 18
    // characters: "five six seven" has 14, so it gets 2 blanks on each side, while the last row is
    // not filled up on the right. A word longer than a row is split, and cut tells that some text
    // found no room.
    struct Case {
        const char* text;
        int symbol;
        const char* field;
        bool cut;
    } cases[] = {
        {"Start", 3, "     Start", false},
        {"Set n to 1", 1, "    Set n to 1", false},
        {"Read the order and check the stock", 1,
         "Read the order and"
         " check the stock",
         false},
        {"n < 10?", 2, "     n < 10?", false},
        {"Is the order complete?", 2, "  Is the order", true},
        {"Supercalifragilisticexpialidocious", 1,
         "Supercalifragilist"
         " icexpialidocious",
         false},
        {"one two three four five six seven eight nine ten eleven twelve", 1,
         "one two three four"
         "  five six seven  "
         "  eight nine ten",
         true},
        {"", 1, "", false},
        {"Connector", 7, "Conne", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set anew for each case, so a cut text cannot colour the result of the next one.
        bool cut = false;
        EXPECT_EQ(flowedText(c.text, c.symbol, cut), c.field);
        EXPECT_EQ(cut, c.cut);
    }
    // The table is a global shared with other tests, so it is emptied again.
    symbolTable = SymbolTable{};
}

} // namespace
