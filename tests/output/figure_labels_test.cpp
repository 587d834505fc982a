// Labels typed on any line piece (a straight line, a corner, a tee, a junction, an
// arrow) are set in the figure as their edge's label: in the edge's group, beside its
// line where the flow comes into the piece, never as words in place.

#include "chart/flow_fixture.h"
#include "output/figure_reading.h"

#include "chart/cell_window.h"
#include "output/chart_figure.h"

#include <cmath>
#include <cstring>

namespace {

struct LabelCase {
    const char* what;
    std::vector<std::string> rows;
    const char* typedAt; // a cell the text is typed into outside its field, or nullptr
    const char* edge;    // the edge's group
    const char* label;
    const char* cell; // the piece the label stands beside
    Ports entry;      // the side its line comes into that piece by
};

class FigureLabelsTest : public FlowTest {
  protected:
    // Writes text into cell `name`'s window from column x, line y (from 1), as a chart
    // drawn with the earlier library's text fields holds it.
    static void typeAt(const std::string& name, int x, int y, const std::string& text) {
        CellRecord& cell = *cellAt(name[0] - 'A', std::stoi(name.substr(1)) - 1);
        CellWindow window;
        window.show(cellText(cell));
        for (std::size_t i = 0; i < text.size(); ++i)
            window.cells[(y - 1) * kCellWidth + x - 1 + static_cast<int>(i)] =
                static_cast<unsigned char>(text[i]);
        const std::string captured = window.captured();
        std::memcpy(cell.text, captured.c_str(), captured.size() + 1);
    }
};

TEST_F(FigureLabelsTest, TextOnAnyPieceIsItsEdgesLabelBesideTheLine) {
    const LabelCase cases[] = {
        {"on a corner",
         {"2 29 22:no", ". . 19", ". . 8", ". . 1"},
         nullptr,
         "A1-C4",
         "no",
         "C1",
         kWest},
        {"on a junction", {"1", "30:j", "8", "1"}, nullptr, "A1-A4", "j", "A2", kNorth},
        {"on a merge's tee, beside its straight line",
         {"1 . .", "19 . 1", "25:t 29 24", "19 . .", "8 . .", "1 . ."},
         nullptr,
         "A1-A6",
         "t",
         "A3",
         kNorth},
        {"on a tee beside its stem, where the earlier library's field was",
         {"1 . .", "19 . 1", "25 29 24", "19 . .", "8 . .", "1 . ."},
         "A3",
         "C2-A6",
         "t",
         "A3",
         kEast},
        {"on a corner where the earlier library's field was",
         {"1 . .", "23 22 .", ". 19 .", ". 8 .", ". 1 ."},
         "A2",
         "A1-B5",
         "no",
         "A2",
         kNorth},
        {"on a line going up, set where it comes in from below",
         {"1", "11", "19:up", "1"},
         nullptr,
         "A4-A1",
         "up",
         "A3",
         kSouth},
        {"on the line into a connector of a pair",
         {"1 .", "8:go .", "7:A .", ". 7:A", ". 8", ". 1"},
         nullptr,
         "A1-A3",
         "go",
         "A2",
         kNorth},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        freshChart();
        drawRows(c.rows);
        if (c.typedAt) typeAt(c.typedAt, 13, 2, c.label);
        const Drawing d = readFigure(chartFigure({"PLAN.FLW", FigureTheme::Light}));
        std::vector<const Text*> labels;
        for (const Group& g : d.groups)
            for (const Text& t : g.texts) {
                EXPECT_NE(t.cls, "place") << g.id << " " << t.text;
                if (t.cls == "label") {
                    EXPECT_EQ(g.id, c.edge) << t.text;
                    labels.push_back(&t);
                }
            }
        ASSERT_EQ(labels.size(), 1u) << d.svg;
        const Text& t = *labels[0];
        EXPECT_EQ(t.text, c.label);
        // The figure starts at A1; a cell is 220 x 120, its lines cross at (105, 50).
        const double left = 20 + 220 * (c.cell[0] - 'A'), top = 20 + 120 * (c.cell[1] - '1');
        const double middle = t.y - 0.36 * 14; // the text line's middle
        if (c.entry == kNorth || c.entry == kSouth) {
            EXPECT_EQ(t.anchor, "start");
            EXPECT_NEAR(t.x, left + 115, 0.01); // a character right of the line
            EXPECT_NEAR(middle, c.entry == kNorth ? top + 10 : top + 110, 0.1);
        } else {
            EXPECT_EQ(t.anchor, c.entry == kEast ? "end" : "start");
            EXPECT_NEAR(t.x, c.entry == kEast ? left + 210 : left + 10, 0.01);
            EXPECT_NEAR(middle, top + 30, 0.1); // over the line across
        }
    }
}

// A label typed over several pieces: each piece's words beside the line there, all in
// the edge's group, so a long label does not run out of its pieces.
TEST_F(FigureLabelsTest, ALabelOnSeveralPiecesStaysOnThem) {
    drawRows({"2 29:yes 22", ". . 19:and_then", ". . 8", "1 . 1"});
    const Drawing d = readFigure(chartFigure({"PLAN.FLW", FigureTheme::Light}));
    const Group* edge = d.group("A1-C4");
    ASSERT_NE(edge, nullptr) << d.svg;
    ASSERT_EQ(edge->texts.size(), 2u) << d.svg;
    EXPECT_EQ(edge->texts[0].text, "yes");
    EXPECT_NEAR(edge->texts[0].x, 250, 0.01); // B1, coming in from the left
    EXPECT_EQ(edge->texts[1].text, "and then");
    EXPECT_NEAR(edge->texts[1].x, 575, 0.01); // C2, right of the line down
    EXPECT_NEAR(edge->texts[1].y - 0.36 * 14, 150, 0.1);
}

} // namespace
