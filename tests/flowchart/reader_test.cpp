/*
 * Checks how the text of a flowchart description becomes a graph, what is skipped with a warning,
 * and where a syntax error is reported. The tests are mostly tables: each row is read by
 * readFlowDescription() and compared with the expected result, its name traced so that a failure
 * tells which row it was. Good graphs are compared as one line of text made by summary(), which
 * shows the order of nodes and edges too. Bad texts are compared by line, column and the words
 * that say what was expected.
 */
#include "flowchart/reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The graph as one line: nodes "id:symbol:text", then edges "from>to:label" (- for an
// open link).
std::string summary(const FlowDescription& d) {
    // Each node is followed by a blank and each edge is preceded by one, so a graph without edges
    // ends in "|" with nothing after it.
    std::string out;
    for (const DescribedNode& n : d.nodes)
        out += n.id + ":" + std::to_string(n.symbol) + ":" + n.text + " ";
    out += "|";
    for (const DescribedEdge& e : d.edges) {
        // An edge holds indices into the nodes, which are turned into ids here. The label is added
        // only when there is one, so "A>B" means an edge without text.
        out += " " + d.nodes[e.from].id + (e.arrow ? ">" : "-") + d.nodes[e.to].id;
        if (!e.label.empty()) out += ":" + e.label;
    }
    return out;
}

// One text that must be read without error, and the graph it must give in the form of summary().
struct ReadCase {
    const char* what;
    const char* text;
    const char* graph;
};

// Nodes are expected in the order of their first mention, and a later shape changes the node in
// place: "A --> B" and then "B{Ok?}" gives "A:1:A B:2:Ok?". A bare id is a box, symbol 1, with the
// id as its text. A link between groups gives an edge for each pair, sources first: "A & B --> C &
// D" gives A>C, A>D, B>C, B>D.
TEST(FlowchartReader, NodesShapesAndLinks) {
    const ReadCase cases[] = {
        {"bare ids", "flowchart TD\nA --> B", "A:1:A B:1:B | A>B"},
        {"graph keyword and semicolons", "graph LR; A-->B; B-->C;", "A:1:A B:1:B C:1:C | A>B B>C"},
        {"every bracket shape",
         "flowchart TD\na[p]\nb{d}\nc([t])\nd[/io/]\ne[[pre]]\nf((c))\ng{{prep}}\nh[/man\\]\n"
         "i[(disk)]\nj>off]",
         "a:1:p b:2:d c:3:t d:4:io e:5:pre f:7:c g:12:prep h:13:man i:18:disk j:15:off |"},
        {"hand-written spellings", "flowchart TD\na(round)\nb[\\l\\]\nc[\\t/]\nd(((dc)))",
         "a:3:round b:4:l c:13:t d:7:dc |"},
        {"named shapes",
         "flowchart TD\na@{ shape: doc, label: \"Report\" }\nb@{shape: bow-rect}\n"
         "c@{ shape: notch-pent, label: Loop }\nd@{ label: \"Plain, here\" }",
         "a:6:Report b:17:b c:14:Loop d:1:Plain, here |"},
        {"quoted texts keep brackets", "flowchart TD\nA[\"a [b] {c}\"] --> B{\"x > y?\"}",
         "A:1:a [b] {c} B:2:x > y? | A>B"},
        {"entities, line breaks and blanks", "flowchart TD\nA[\"#quot;Hi#quot;<br/>there   you\"]",
         "A:1:\"Hi\" there you |"},
        {"a later shape wins", "flowchart TD\nA --> B\nB{Ok?}", "A:1:A B:2:Ok? | A>B"},
        {"link kinds", "flowchart TD\nA --- B\nA -.-> C\nA ==> D\nA -.- E\nA === F\nA ---> G",
         "A:1:A B:1:B C:1:C D:1:D E:1:E F:1:F G:1:G | A-B A>C A>D A-E A-F A>G"},
        {"long strokes, and a circle head only before a blank",
         "flowchart TD\nA ====> B\nA ----- C\nA -...-> D\nA -..- E\nA ---oF",
         "A:1:A B:1:B C:1:C D:1:D E:1:E oF:1:oF | A>B A-C A>D A-E A-oF"},
        {"link labels",
         "flowchart TD\nA -->|yes| B\nA -- no --> C\nA -. maybe .-> D\nA == sure ==> E\n"
         "A -->|\"a|b\"| F\nA -- open --- G",
         "A:1:A B:1:B C:1:C D:1:D E:1:E F:1:F G:1:G | A>B:yes A>C:no A>D:maybe A>E:sure "
         "A>F:a|b A-G:open"},
        {"labels ended by open or longer strokes",
         "flowchart TD\nA -. maybe .- B\nA -- yes ---> C\nA == sure === D",
         "A:1:A B:1:B C:1:C D:1:D | A-B:maybe A>C:yes A-D:sure"},
        {"chains and groups", "flowchart TD\nA --> B --> C\nA & B --> C & D",
         "A:1:A B:1:B C:1:C D:1:D | A>B B>C A>C A>D B>C B>D"},
        {"comments", "%% first\nflowchart TD %% header\n  %% a comment\nA --> B %% trailing",
         "A:1:A B:1:B | A>B"},
        {"no spaces around links", "flowchart TD\nA-->B-->|x|C", "A:1:A B:1:B C:1:C | A>B B>C:x"},
        {"code page 437 texts", "flowchart TD\nA[Caf\xC3\xA9 \xE2\x82\xAC]", "A:1:Caf\x82 ? |"},
        {"CR LF line ends", "flowchart TD\r\nA[Start] --> B{Ok?}\r\nB -->|yes| C\r\n",
         "A:1:Start B:2:Ok? C:1:C | A>B B>C:yes"},
        {"a statement that begins with the node end", "flowchart TD\nA --> end([End])\nend([End])",
         "A:1:A end:3:End | A>end"},
        {"the node end first, given its shape", "flowchart TD\nend([End])\nA --> end",
         "end:3:End A:1:A | A>end"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DescriptionReading r = readFlowDescription(c.text);
        // A failed assertion leaves the whole test, so the rows after it are not tried. The
        // message gives the reader's own position and expectation.
        ASSERT_TRUE(r.ok) << r.error.line << ":" << r.error.column << ": " << r.error.expected;
        EXPECT_EQ(summary(r.description), c.graph);
    }
}

// Statements with no counterpart in the chart must not stop the reading. Each leaves a warning
// with its line, and the graph around it stays whole.
TEST(FlowchartReader, DirectionsAndSkippedStatements) {
    const DescriptionReading r = readFlowDescription("---\ntitle: T\n---\nflowchart RL\n"
                                                     "subgraph one\nA --> B\nend\n"
                                                     "style A fill:#f9f\n"
                                                     "classDef hot fill:red; B:::hot\n"
                                                     "click A call\nlinkStyle 0 stroke:red\n"
                                                     "end --> C\n");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.description.direction, FlowDirection::LeftRight);
    EXPECT_EQ(summary(r.description), "A:1:A B:1:B end:1:end C:1:C | A>B end>C");
    std::string warnings;
    // The warnings are joined into one string, so a missing, extra or misplaced one shows up in a
    // single comparison.
    for (const DescriptionWarning& w : r.description.warnings)
        warnings += std::to_string(w.line) + " " + w.what + "; ";
    EXPECT_EQ(warnings, "1 front matter skipped; 4 direction RL drawn as LR; 5 subgraph skipped; "
                        "7 end skipped; 8 style skipped; 9 classDef skipped; "
                        "9 class hot of B skipped; 10 click skipped; 11 linkStyle skipped; ");
    const DescriptionReading links =
        readFlowDescription("flowchart TD\nA ~~~ B\nA <--> C\nA --o D\nA --x E\nA o--o F");
    ASSERT_TRUE(links.ok);
    // The invisible link gives no edge, yet B is still a node because the statement names it. The
    // other four links keep their edges, drawn with one plain arrow head.
    EXPECT_EQ(summary(links.description), "A:1:A B:1:B C:1:C D:1:D E:1:E F:1:F | A>C A>D A>E A>F");
    // Five links give six warnings, so one link can give more than one: "o--o" has both a head at
    // each end and circles for heads.
    ASSERT_EQ(links.description.warnings.size(), 6u);
    EXPECT_EQ(links.description.warnings[0].what, "invisible link skipped");
    EXPECT_EQ(links.description.warnings[1].what,
              "a link with a head at both ends drawn with one, at its end");
    EXPECT_EQ(links.description.warnings[2].what, "a circle or cross end drawn as an arrow");
    // A header without a direction is complete and means top down. BT is accepted too, at the
    // price of one warning.
    EXPECT_EQ(readFlowDescription("graph").description.direction, FlowDirection::TopDown);
    EXPECT_EQ(readFlowDescription("graph BT").description.warnings.size(), 1u);
}

// One text that must be refused, with the place and the wording of the error. Lines and columns
// count from 1, so the empty text fails at 1, 1.
struct ErrorCase {
    const char* what;
    const char* text;
    int line, column;
    const char* expected;
};

// The column is where the missing thing was looked for, which may be one past the end of the line.
// In "  A[open --> B" the bracket is at column 4 and the text ends at column 14, so the error is
// at column 15 and its message points back to 4. Blanks are passed over first: in "A B" the error
// is at 3, on the B.
TEST(FlowchartReader, SyntaxErrorsNameLineAndColumn) {
    const ErrorCase cases[] = {
        {"empty", "", 1, 1, "expected `flowchart` or `graph`"},
        {"no header", "A --> B", 1, 1, "expected `flowchart` or `graph`"},
        {"bad direction", "flowchart XY", 1, 11, "expected a direction: TD, TB, BT, LR or RL"},
        {"unclosed box", "flowchart TD\n  A[open --> B", 2, 15,
         "expected `]` to close `[` at column 4"},
        {"unclosed decision", "flowchart TD\nA{x", 2, 4, "expected `}` to close `{` at column 2"},
        {"unclosed quote", "flowchart TD\nA[\"x]", 2, 6, "expected a closing \""},
        {"link without target", "flowchart TD\nA -->", 2, 6, "expected a node id"},
        {"link to a bracket", "flowchart TD\nA --> [x]", 2, 7, "expected a node id"},
        {"text link not ended", "flowchart TD\nA -- yes B", 2, 11,
         "expected `-->` after the link's text"},
        {"a short stroke with a circle is a text's start", "flowchart TD\nA --oB", 2, 7,
         "expected `-->` after the link's text"},
        {"dotted text not ended", "flowchart TD\nA -. x -- B", 2, 12,
         "expected `.->` after the link's text"},
        {"label not ended", "flowchart TD\nA -->|yes B", 2, 12,
         "expected `|` after the link's text"},
        {"junk after a node", "flowchart TD\nA B", 2, 3,
         "expected a link, `;` or the end of the line"},
        {"junk after the header", "flowchart TD junk", 1, 14,
         "expected `;` or the end of the line"},
        {"bad property", "flowchart TD\nA@{ shape doc }", 2, 11, "expected `:`"},
        {"property list not closed", "flowchart TD\nA@{ shape: \"doc\" label: x }", 2, 18,
         "expected `,` or `}`"},
        {"group without second node", "flowchart TD\nA & --> B", 2, 5, "expected a node id"},
        {"error on a later line", "flowchart TD\nA --> B\nB --> C[\n", 3, 9,
         "expected `]` to close `[` at column 8"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DescriptionReading r = readFlowDescription(c.text);
        // The error fields are compared only once the reading is known to have failed.
        ASSERT_FALSE(r.ok);
        EXPECT_EQ(r.error.line, c.line);
        EXPECT_EQ(r.error.column, c.column);
        EXPECT_EQ(r.error.expected, c.expected);
    }
}

} // namespace
