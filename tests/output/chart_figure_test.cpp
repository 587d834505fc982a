// The figure read as a structure (output/figure_reading.h): the strokes of the paths
// as segments in pixels, the arrow heads as triangles, the texts with their places,
// group by group. A chart cell is 220 x 120 pixels (22 x 6 characters of 10 x 20), and
// the figure has a margin of 20.

#include "editing/cursor.h"
#include "files/chart_file_fixture.h"
#include "output/figure_reading.h"

#include "chart/cell_composition.h"
#include "chart/earlier_symbols.h"
#include "chart/symbols.h"
#include "output/chart_figure.h"
#include "output/line_art.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

Drawing read(const std::string& svg) {
    return readFigure(svg);
}

// How much of the vertical line x from y1 to y2 the strokes cover, in pixels.
double coveredDown(const Drawing& d, double x, double y1, double y2) {
    std::vector<std::pair<double, double>> spans;
    for (const Segment& s : d.strokes)
        if (std::fabs(s.x1 - x) < 0.01 && std::fabs(s.x2 - x) < 0.01)
            spans.push_back(
                {std::max(std::min(s.y1, s.y2), y1), std::min(std::max(s.y1, s.y2), y2)});
    std::sort(spans.begin(), spans.end());
    double covered = 0, reached = y1;
    for (auto [from, to] : spans) {
        if (to <= reached) continue;
        covered += to - std::max(from, reached);
        reached = to;
    }
    return covered;
}

bool anyStrokeIn(const Drawing& d, double left, double top, double right, double bottom) {
    for (const Segment& s : d.strokes)
        for (auto [x, y] : {std::pair{s.x1, s.y1}, std::pair{s.x2, s.y2}})
            if (x > left && x < right && y > top && y < bottom) return true;
    return false;
}

class ChartFigureTest;

// The fixture's ways of filling a cell, for the cases of the table below.
struct ChartFigureTestAccess {
    static void put(int column, int row, int n, const std::string& text);
    static void place(int column, int row, int n, const std::string& text);
};

class ChartFigureTest : public ChartFileFixture {
  protected:
    void SetUp() override {
        ChartFileFixture::SetUp();
        ASSERT_TRUE(loadSymbolTable());
    }
    // Places symbol n as the program does, then types the text into its field.
    static void placeWithText(int column, int row, int n, const std::string& text) {
        const SymbolRecord& s = *symbolRecord(n);
        std::string window(s.picture, ::strnlen(s.picture, sizeof s.picture));
        const int width = s.textLength >= 22 ? s.textLength / 3 : s.textLength;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const int x = s.textX + static_cast<int>(i) % width;
            const int y = s.textY + static_cast<int>(i) / width;
            window[static_cast<std::size_t>((y - 1) * 22 + x - 1)] = text[i];
        }
        place(column, row, n, window);
    }
    static Drawing figure(FigureTheme theme = FigureTheme::Light) {
        return read(chartFigure({"PLAN.FLW", theme}));
    }
};

void ChartFigureTestAccess::put(int column, int row, int n, const std::string& text) {
    struct Open : ChartFigureTest {
        using ChartFigureTest::placeWithText;
    };
    Open::placeWithText(column, row, n, text);
}
void ChartFigureTestAccess::place(int column, int row, int n, const std::string& text) {
    struct Open : ChartFigureTest {
        using ChartFigureTest::place;
    };
    Open::place(column, row, n, text);
}

// A box, an arrow down and a box below it.
TEST_F(ChartFigureTest, AnArrowRunsFromTheUpperBoxToTheLowerOne) {
    placeWithText(0, 0, 1, "Boil water");
    placeWithText(0, 1, 8, "");
    placeWithText(0, 2, 1, "Pour");
    const Drawing d = figure();
    EXPECT_NE(d.svg.find(" width=\"260\" height=\"400\" viewBox=\"0 0 260 400\""),
              std::string::npos);
    // The line on the axis (column 11) leaves the upper box's bottom edge (line 5, at
    // 20 + 4.5 x 20) and runs without a gap to the arrow head, whose tip touches the
    // lower box's top edge (line 13).
    const double axis = 20 + 10.5 * 10, bottomEdge = 20 + 4.5 * 20, topEdge = 20 + 12.5 * 20;
    ASSERT_EQ(d.heads.size(), 1u);
    const std::vector<double>& head = d.heads[0];
    ASSERT_EQ(head.size(), 6u);
    EXPECT_DOUBLE_EQ(head[0], axis);
    EXPECT_DOUBLE_EQ(head[1], topEdge);
    const double base = head[3];
    EXPECT_LT(base, topEdge);
    EXPECT_DOUBLE_EQ(coveredDown(d, axis, bottomEdge, base), base - bottomEdge);
    // Both boxes' edges are drawn through the axis.
    for (double edge : {bottomEdge, topEdge}) {
        bool found = false;
        for (const Segment& s : d.strokes)
            found = found || (s.y1 == edge && s.y2 == edge && std::min(s.x1, s.x2) <= axis &&
                              std::max(s.x1, s.x2) >= axis);
        EXPECT_TRUE(found) << edge;
    }
    // Nothing leads out of the lower box, nor above the upper one.
    EXPECT_FALSE(anyStrokeIn(d, 0, 20 + 16.5 * 20 + 0.5, 260, 400));
    EXPECT_FALSE(anyStrokeIn(d, 0, 0, 260, 20 + 0.5 * 20 - 0.5));
}

TEST_F(ChartFigureTest, StubsThatMeetNothingAreLeftOut) {
    // A decision alone: its E stub (column 22) and the S one below its bottom are not
    // drawn; the same decision with a line to its right keeps the E stub.
    placeWithText(0, 0, 2, "water boiled?");
    const double right = 20 + 22 * 10, bottom = 20 + 4.5 * 20;
    Drawing d = figure();
    EXPECT_FALSE(anyStrokeIn(d, 20 + 21 * 10 + 0.5, 0, 1000, 1000));
    EXPECT_FALSE(anyStrokeIn(d, 0, bottom + 0.5, 1000, 1000));
    EXPECT_EQ(coveredDown(d, 20 + 10.5 * 10, bottom, 20 + 6 * 20), 0);

    placeWithText(1, 0, 29, "");
    placeWithText(0, 1, 19, "");
    d = figure();
    bool eastStub = false;
    for (const Segment& s : d.strokes)
        eastStub = eastStub || (std::max(s.x1, s.x2) == right && s.y1 == 20 + 2.5 * 20);
    EXPECT_TRUE(eastStub);
    EXPECT_DOUBLE_EQ(coveredDown(d, 20 + 10.5 * 10, bottom, 20 + 6 * 20), 30);
}

TEST_F(ChartFigureTest, TypedTextIsTextAtItsFieldEvenWhenItLooksLikeLines) {
    placeWithText(0, 0, 2, "water boiled?");
    placeWithText(1, 0, 1, "a -- b | c");
    placeWithText(2, 0, 4, "Read user and password");
    const Drawing d = figure();
    ASSERT_EQ(d.texts.size(), 4u) << d.svg;
    // Each line centred on its shape, which is centred on the flow line through column
    // 11: the decision's one line of 17 from column 3 of line 3, the box's lines of 18
    // from column 3 of lines 2 to 4 (one line: the middle one), the input/output's
    // lines of 14 from column 5.
    const Text expected[] = {
        {20 + 10.5 * 10, 20 + 2.5 * 20 + 0.36 * 14, "water boiled?"},
        {240 + 10.5 * 10, 20 + 2.5 * 20 + 0.36 * 14, "a -- b | c"},
        {460 + 10.5 * 10, 20 + 2 * 20 + 0.36 * 14, "Read user and"},
        {460 + 10.5 * 10, 20 + 3 * 20 + 0.36 * 14, "password"},
    };
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(d.texts[i].x, expected[i].x, 0.05);
        EXPECT_NEAR(d.texts[i].y, expected[i].y, 0.05);
        EXPECT_EQ(d.texts[i].text, expected[i].text);
    }
    EXPECT_NE(d.svg.find("font-family=\"Liberation Sans,Arimo,Arial,Helvetica,sans-serif\" "
                         "font-size=\"14\" text-anchor=\"middle\""),
              std::string::npos);
    // No stroke inside the box: the typed - and | are only text.
    EXPECT_FALSE(anyStrokeIn(d, 240 + 1.5 * 10, 20 + 1.5 * 20, 240 + 20.5 * 10, 20 + 3.5 * 20));
}

TEST_F(ChartFigureTest, ThemesAndTheTitle) {
    placeWithText(0, 0, 1, "x");
    std::string light = chartFigure({"A&B<1>.FLW", FigureTheme::Light});
    EXPECT_NE(light.find("<title>A&amp;B&lt;1&gt;.FLW</title>"), std::string::npos);
    EXPECT_NE(light.find("<rect width=\"260\" height=\"160\" fill=\"#FFFFFF\"/>"),
              std::string::npos);
    EXPECT_NE(light.find("stroke=\"#222222\""), std::string::npos);
    const std::string dark = chartFigure({"PLAN.FLW", FigureTheme::Dark});
    EXPECT_NE(dark.find("fill=\"#000000\""), std::string::npos);
    EXPECT_NE(dark.find("stroke=\"#AAAAAA\""), std::string::npos);
    EXPECT_EQ(dark.find("#FFFFFF"), std::string::npos);
    clearChart();
    const std::string empty = chartFigure({"EMPTY.FLW", FigureTheme::Light});
    EXPECT_NE(empty.find("width=\"40\" height=\"40\""), std::string::npos);
    EXPECT_EQ(empty.find("<path"), std::string::npos);
}

// A chart from elsewhere: what no picture of the library explains is text in place, in
// a monospace face, as code page 437 glyphs.
TEST_F(ChartFigureTest, WhatIsNoStrokeIsTextInPlace) {
    std::string window(121, ' ');
    window.replace(0, 5, "\xB3\xC4\xC4\xBF!");
    place(0, 0, 1, window);  // a process cell whose picture is not the library's
    place(1, 0, 40, "|<&>"); // a symbol the library does not have
    const Drawing d = figure();
    std::vector<std::string> placed;
    for (const Text& t : d.texts)
        placed.push_back(t.text);
    EXPECT_EQ(placed, (std::vector<std::string>{"\u2502\u2500\u2500\u2510!", "|&lt;&amp;&gt;"}));
    for (const Text& t : d.texts)
        EXPECT_EQ(t.cls, "place");
    EXPECT_NE(d.svg.find(".place{font-family:monospace;"), std::string::npos);
    EXPECT_TRUE(d.strokes.empty());
}

// A window of six lines of 22 characters, as a chart cell holds it.
std::string window(std::initializer_list<const char*> lines) {
    std::string w;
    for (const char* line : lines) {
        std::string l = line;
        l.resize(22, ' ');
        w += l;
    }
    return w.substr(0, 121);
}

// The old library's decision, drawn with curves of _ . - and '.
const std::string kOldDecision =
    window({"    _.--''+''--._", " _.-'           '-._", "-<    In stock?    >--",
            " '-._           _.-'", "    '--..___..--'", "          |"});

bool near(double a, double b) {
    return std::fabs(a - b) < 0.05;
}

bool endsAt(const Drawing& d, double x, double y) {
    for (const Segment& s : d.strokes)
        if ((near(s.x1, x) && near(s.y1, y)) || (near(s.x2, x) && near(s.y2, y))) return true;
    return false;
}

// The ends of strokes that no other stroke continues.
int looseEnds(const Drawing& d) {
    std::map<std::pair<long, long>, int> ends;
    for (const Segment& s : d.strokes) {
        ++ends[{std::lround(s.x1 * 10), std::lround(s.y1 * 10)}];
        ++ends[{std::lround(s.x2 * 10), std::lround(s.y2 * 10)}];
    }
    int loose = 0;
    for (const auto& [point, count] : ends)
        loose += count == 1;
    return loose;
}

// Any stroke that crosses the upright line x or has an end strictly between left and
// right.
bool anyStrokeAcross(const Drawing& d, double x, double left, double right) {
    for (const Segment& s : d.strokes) {
        if (std::min(s.x1, s.x2) < x - 0.01 && std::max(s.x1, s.x2) > x + 0.01) return true;
        for (double end : {s.x1, s.x2})
            if (end > left && end < right) return true;
    }
    return false;
}

// The strokes' reach across between the lines top and bottom, their round bends' corners
// included.
std::pair<double, double> reachAcross(const Drawing& d, double top, double bottom) {
    double left = 1e9, right = -1e9;
    std::vector<Point> points = d.controls;
    for (const Segment& s : d.strokes)
        points.insert(points.end(), {{s.x1, s.y1}, {s.x2, s.y2}});
    for (const Point& p : points)
        if (p.y >= top && p.y <= bottom) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
        }
    return {left, right};
}

// Pixels: cell A1 starts at (20, 20), a character is 10 x 20, the flow line through a
// cell's upright ports runs at x 20 + 10.5 x 10 = 125 in column A.
constexpr double kAxisA = 125, kAxisB = 345;

struct FigureCase {
    const char* what;
    void (*chart)();
    void (*check)(const Drawing&);
};

void boxesSideBySide() {
    ChartFigureTestAccess::put(0, 0, 1, "Receive goods");
    ChartFigureTestAccess::put(1, 0, 1, "Check them");
}
void storedDataBesideABox() {
    ChartFigureTestAccess::put(0, 0, 17, "Stock");
    ChartFigureTestAccess::put(1, 0, 1, "Receive goods");
}

const FigureCase kFigureCases[] = {
    {"two boxes side by side share no stroke: no slot between them", boxesSideBySide,
     [](const Drawing& d) { EXPECT_FALSE(anyStrokeAcross(d, 240, 226, 244)); }},
    {"a stored-data symbol's side stub does not reach the box beside it", storedDataBesideABox,
     [](const Drawing& d) { EXPECT_FALSE(anyStrokeAcross(d, 240, 226, 244)); }},
    {"a stacked pair with facing ports is joined",
     [] {
         ChartFigureTestAccess::put(0, 0, 1, "Boil");
         ChartFigureTestAccess::put(0, 1, 1, "Pour");
     },
     [](const Drawing& d) { EXPECT_DOUBLE_EQ(coveredDown(d, kAxisA, 110, 150), 40); }},
    {"stubs with no edge are not drawn: below a box, beside an input/output",
     [] {
         ChartFigureTestAccess::put(0, 0, 1, "End");
         ChartFigureTestAccess::put(1, 0, 4, "Print");
     },
     [](const Drawing& d) {
         EXPECT_FALSE(anyStrokeIn(d, 0, 110.5, 500, 200));
         EXPECT_FALSE(anyStrokeIn(d, 240, 60, 244.9, 80)); // the input/output's --
         EXPECT_FALSE(anyStrokeIn(d, 446, 60, 500, 80));
     }},
    {"one dot at the junction where three lines merge",
     [] {
         for (int c = 0; c < 3; ++c)
             ChartFigureTestAccess::put(c, 0, 1, "Branch");
         ChartFigureTestAccess::put(0, 1, 23, "");
         ChartFigureTestAccess::put(1, 1, 30, "");
         ChartFigureTestAccess::put(2, 1, 24, "");
         ChartFigureTestAccess::put(1, 2, 1, "Merged");
     },
     [](const Drawing& d) {
         ASSERT_EQ(d.dots.size(), 1u);
         EXPECT_DOUBLE_EQ(d.dots[0].x, kAxisB);
         EXPECT_DOUBLE_EQ(d.dots[0].y, 140 + 2.5 * 20);
     }},
    {"no dot where lines only turn a corner",
     [] {
         ChartFigureTestAccess::put(0, 0, 1, "From");
         ChartFigureTestAccess::put(0, 1, 23, "");
         ChartFigureTestAccess::put(1, 1, 22, "");
         ChartFigureTestAccess::put(1, 2, 1, "To");
     },
     [](const Drawing& d) { EXPECT_TRUE(d.dots.empty()); }},
    {"boxes, terminators, inputs/outputs, documents and stored data centred on their ports' "
     "flow line",
     [] {
         int row = 0;
         for (int n : {1, 3, 4, 6, 17})
             ChartFigureTestAccess::put(0, row++ * 2, n, "Text");
     },
     [](const Drawing& d) {
         for (int i = 0; i < 5; ++i) {
             SCOPED_TRACE(i);
             const double top = 20 + i * 240;
             const auto [left, right] = reachAcross(d, top, top + 100);
             EXPECT_NEAR((left + right) / 2, kAxisA, 0.05);
         }
         for (const Text& t : d.texts)
             EXPECT_NEAR(t.x, kAxisA, 0.05) << t.text;
     }},
    {"a label beside its line, within a character of where the line leaves its decision",
     [] {
         ChartFigureTestAccess::put(0, 0, 2, "Ready?");
         ChartFigureTestAccess::put(0, 1, 19, "no");
         ChartFigureTestAccess::put(0, 2, 1, "Wait");
         ChartFigureTestAccess::put(1, 0, 29, "yes");
         ChartFigureTestAccess::put(2, 0, 1, "Go");
     },
     [](const Drawing& d) {
         int labels = 0;
         for (std::size_t i = 0; i < d.texts.size(); ++i) {
             const Text& t = d.texts[i];
             const double middle = t.y - 0.36 * 14; // the text line's middle
             if (t.text == "no") {
                 ++labels;
                 EXPECT_EQ(t.anchor, "start");
                 EXPECT_GT(t.x, kAxisA);
                 EXPECT_LE(t.x, kAxisA + 10);
                 EXPECT_LE(middle - 140, 20); // below the decision's cell
             } else if (t.text == "yes") {
                 ++labels;
                 EXPECT_EQ(t.anchor, "start");
                 EXPECT_GE(t.x, 240);
                 EXPECT_LE(t.x, 250);
                 EXPECT_LT(middle, 70); // over the line
                 EXPECT_GE(middle, 70 - 20 - 0.5);
             }
         }
         EXPECT_EQ(labels, 2);
     }},
    {"the earlier library's decision is the decision's diamond, its text typed text",
     [] { ChartFigureTestAccess::place(0, 0, 2, kOldDecision); },
     [](const Drawing& d) {
         ASSERT_EQ(d.strokes.size(), 4u) << d.svg;
         const Point corners[] = {{20, 70}, {125, 30}, {230, 70}, {125, 110}};
         for (const Point& p : corners)
             EXPECT_TRUE(endsAt(d, p.x, p.y)) << p.x << "," << p.y;
         EXPECT_TRUE(near(d.strokes.back().x2, d.moves.front().x) &&
                     near(d.strokes.back().y2, d.moves.front().y));
         ASSERT_EQ(d.texts.size(), 1u);
         EXPECT_EQ(d.texts[0].text, "In stock?");
         EXPECT_EQ(d.texts[0].cls, "");
     }},
    {"a decision of curves no library explains is traced into a closed diamond",
     [] { ChartFigureTestAccess::place(0, 0, 40, kOldDecision); },
     [](const Drawing& d) {
         ASSERT_EQ(d.strokes.size(), 4u) << d.svg;
         const Point corners[] = {{30, 70}, {125, 30}, {220, 70}, {125, 120}};
         for (const Point& p : corners)
             EXPECT_TRUE(endsAt(d, p.x, p.y)) << p.x << "," << p.y;
         EXPECT_TRUE(near(d.strokes.back().x2, d.moves.front().x) &&
                     near(d.strokes.back().y2, d.moves.front().y));
         ASSERT_EQ(d.texts.size(), 1u);
         EXPECT_EQ(d.texts[0].text, "In stock?");
     }},
    {"a picture from another library whose lines cross this library's text field is drawn, "
     "its words stay text",
     [] {
         ChartFigureTestAccess::place(
             0, 0, 14,
             window({"+---------+---------+", " \\    Sort         /", "  \\               /",
                     "   \\             /", "    +-----+-----+", "          |"}));
     },
     [](const Drawing& d) {
         ASSERT_EQ(d.texts.size(), 1u) << d.svg;
         EXPECT_EQ(d.texts[0].text, "Sort");
         int slanting = 0; // the two slanting sides
         for (const Segment& s : d.strokes)
             slanting += std::fabs(s.x2 - s.x1) > 1 && std::fabs(s.y2 - s.y1) > 1;
         EXPECT_EQ(slanting, 2);
     }},
    {"an old off-page connector: its sides run into the curves of ` and . below them",
     [] {
         ChartFigureTestAccess::place(
             0, 0, 15,
             window({"     +----+----+", "     |         |", "-----|         |------",
                     "      `.     .'", "        `-.-'", "          |"}));
     },
     [](const Drawing& d) {
         EXPECT_EQ(looseEnds(d), 0) << d.svg;
         EXPECT_TRUE(d.texts.empty());
     }},
    {"a + corner stays a corner", [] { ChartFigureTestAccess::put(0, 0, 1, ""); },
     [](const Drawing& d) {
         for (const Point& p : {Point{25, 30}, Point{225, 30}, Point{25, 110}, Point{225, 110}})
             EXPECT_TRUE(endsAt(d, p.x, p.y)) << p.x << "," << p.y;
         EXPECT_TRUE(d.controls.empty());
     }},
    {"a bend of . or ' from a level line to an upright one is round, not a slope, even "
     "where its sides are short",
     [] {
         ChartFigureTestAccess::place(0, 0, 40,
                                      window({"  .--------.", "  |        |", "  |        |",
                                              "  '--------'", "      .-", "      |"}));
     },
     [](const Drawing& d) {
         for (const Point& p :
              {Point{45, 30}, Point{135, 30}, Point{45, 90}, Point{135, 90}, Point{85, 110}}) {
             bool curved = false;
             for (const Point& c : d.controls)
                 curved = curved || (near(c.x, p.x) && near(c.y, p.y));
             EXPECT_TRUE(curved) << p.x << "," << p.y;
         }
     }},
    {"arrow heads point the way their character does and touch the line they meet",
     [] {
         ChartFigureTestAccess::place(0, 0, 40,
                                      window({"", "          |", "<---  --->|", "          |"}));
     },
     [](const Drawing& d) {
         ASSERT_EQ(d.heads.size(), 2u);
         const std::vector<double>& left = d.heads[0];
         const std::vector<double>& right = d.heads[1];
         EXPECT_DOUBLE_EQ(left[0], 20);              // the < tip at its left edge
         EXPECT_GT(left[2], left[0]);                // the base behind it, to the right
         EXPECT_DOUBLE_EQ(right[0], 20 + 10.5 * 10); // the > tip on the | it meets
         EXPECT_LT(right[2], right[0]);
     }},
    {"a document's wave is one curve: below its line on the left, above on the right",
     [] { ChartFigureTestAccess::put(0, 0, 6, "Report"); },
     [](const Drawing& d) {
         std::vector<Point> wave;
         for (const Point& c : d.controls)
             if (c.y > 95) wave.push_back(c);
         ASSERT_EQ(wave.size(), 2u) << d.svg; // two parts, the second going on smoothly
         EXPECT_GT(wave[0].y, 110);
         EXPECT_LT(wave[1].y, 110);
         EXPECT_NEAR(wave[0].y - 110, 110 - wave[1].y, 0.01);
         // It runs from corner to corner, through the middle on the flow line.
         EXPECT_TRUE(endsAt(d, 25, 110));
         EXPECT_TRUE(endsAt(d, 225, 110));
         EXPECT_TRUE(endsAt(d, kAxisA, 110));
     }},
    {"words that exactly fill a field line stay on it",
     [] { ChartFigureTestAccess::put(0, 0, 1, "abcdefghi jklmnopq"); },
     [](const Drawing& d) {
         ASSERT_EQ(d.texts.size(), 1u);
         EXPECT_EQ(d.texts[0].text, "abcdefghi jklmnopq");
     }},
    {"a lone + draws nothing and shows as text; a word with - in it is text",
     [] {
         ChartFigureTestAccess::place(0, 0, 40, window({"", "     +", "", "  up-to-date"}));
     },
     [](const Drawing& d) {
         EXPECT_TRUE(d.strokes.empty());
         std::vector<std::string> texts;
         for (const Text& t : d.texts)
             texts.push_back(t.text);
         EXPECT_EQ(texts, (std::vector<std::string>{"+", "up-to-date"}));
     }},
};

// Every cell of the chart a box with three lines of text: one text element per line,
// the strokes of each symbol in one path, all within 150 KB.
TEST_F(ChartFigureTest, AFullChartOfTextStaysSmall) {
    for (int c = 0; c < kChartColumns; ++c)
        for (int r = 0; r < kChartRows; ++r)
            placeWithText(c, r, 1, "order from the    supplier and ship  the goods today");
    const std::string svg = chartFigure({"FULL.FLW", FigureTheme::Light});
    EXPECT_LE(svg.size(), 150u * 1024);
    std::size_t texts = 0, paths = 0;
    for (std::size_t at = svg.find("<text "); at != std::string::npos;
         at = svg.find("<text ", at + 1))
        ++texts;
    for (std::size_t at = svg.find("<path "); at != std::string::npos;
         at = svg.find("<path ", at + 1))
        ++paths;
    EXPECT_EQ(texts, 3u * kChartColumns * kChartRows);
    EXPECT_EQ(paths, 1u * kChartColumns * kChartRows); // one for each symbol's group
}

// A full chart of each symbol of the library and of the earlier one, every field full
// of words: each line of a field is one text, and the figure stays within 150 KB.
TEST_F(ChartFigureTest, AFullChartOfAnyKindStaysSmall) {
    const std::string words = "order the parts from the supplier, check them and ship the goods "
                              "today";
    for (int n = 1; n <= kSymbolCount; ++n)
        for (const bool earlier : {false, true}) {
            if (earlier && !earlierSymbolRecord(n)) continue;
            SCOPED_TRACE(std::to_string(n) + (earlier ? " of the earlier library" : ""));
            clearChart();
            const SymbolRecord present = *symbolRecord(n);
            if (earlier) symbolTable.symbols[n - 1] = *earlierSymbolRecord(n);
            const int lines = fieldWraps(symbolRecord(n)->textLength) ? 3 : 1;
            for (int c = 0; c < kChartColumns; ++c)
                for (int r = 0; r < kChartRows; ++r) {
                    CellRecord* cell = allocateCellRecord();
                    composeCell(*cell, n, words);
                    putCell(c, r, cell);
                }
            symbolTable.symbols[n - 1] = present;
            const std::string svg = chartFigure({"FULL.FLW", FigureTheme::Light});
            EXPECT_LE(svg.size(), 150u * 1024);
            std::size_t texts = 0;
            for (std::size_t at = svg.find("<text "); at != std::string::npos;
                 at = svg.find("<text ", at + 1))
                ++texts;
            EXPECT_LE(texts, static_cast<std::size_t>(lines * kChartColumns * kChartRows));
        }
}

TEST_F(ChartFigureTest, SmallChartsAndWhatTheirFiguresHold) {
    for (const FigureCase& c : kFigureCases) {
        SCOPED_TRACE(c.what);
        clearChart();
        c.chart();
        c.check(figure());
    }
}

// Every number of the figure: one decimal at most, a whole number without it, and no
// "-0" from a value that rounds to nothing below zero.
TEST(SvgNumber, OneDecimalAtMostAndNoNegativeZero) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},    {-0.0, "0"},   {-0.04, "0"},   {-0.05, "-0.1"},  {3, "3"},
        {2.96, "3"}, {1.25, "1.2"}, {-2.5, "-2.5"}, {125.5, "125.5"}, {1e-9, "0"},
    };
    for (const auto& [value, written] : cases)
        EXPECT_EQ(svgNumber(value), written) << value;
}

} // namespace
