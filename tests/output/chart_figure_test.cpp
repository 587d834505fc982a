// The figure read as a structure: the strokes of the path as segments in pixels, the
// arrow heads as triangles, the texts with their places. A chart cell is 220 x 120
// pixels (22 x 6 characters of 10 x 20), and the figure has a margin of 20.

#include "files/chart_file_fixture.h"

#include "chart/symbols.h"
#include "output/chart_figure.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

struct Segment {
    double x1, y1, x2, y2;
};

struct Text {
    double x, y;
    std::string text;
};

struct Drawing {
    std::vector<Segment> strokes; // curves by their end points
    std::vector<std::vector<double>> heads;
    std::vector<Text> texts;
    std::string svg;
};

std::string attribute(const std::string& element, const std::string& name) {
    const std::size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 3;
    return element.substr(from, element.find('"', from) - from);
}

Drawing read(const std::string& svg) {
    Drawing d;
    d.svg = svg;
    const std::size_t p = svg.find("<path ");
    if (p != std::string::npos) {
        std::string data = attribute(svg.substr(p, svg.find("/>", p) - p), "d");
        for (char& c : data)
            if (c == ',') c = ' ';
        std::istringstream in(data);
        double x = 0, y = 0;
        char command = 0;
        while (in >> std::ws && !in.eof()) {
            if (std::isalpha(in.peek())) in >> command;
            const int pairs = command == 'Q' ? 2 : 1;
            double nx = 0, ny = 0;
            for (int i = 0; i < pairs; ++i)
                in >> nx >> ny;
            if (command != 'M') d.strokes.push_back({x, y, nx, ny});
            x = nx;
            y = ny;
        }
    }
    for (std::size_t at = svg.find("<polygon "); at != std::string::npos;
         at = svg.find("<polygon ", at + 1)) {
        std::string points = attribute(svg.substr(at, svg.find("/>", at) - at), "points");
        for (char& c : points)
            if (c == ',') c = ' ';
        std::istringstream in(points);
        std::vector<double> v;
        for (double n; in >> n;)
            v.push_back(n);
        d.heads.push_back(v);
    }
    for (std::size_t at = svg.find("<text "); at != std::string::npos;
         at = svg.find("<text ", at + 1)) {
        const std::string element = svg.substr(at, svg.find('>', at) - at);
        const std::size_t from = svg.find('>', at) + 1;
        d.texts.push_back({std::atof(attribute(element, "x").c_str()),
                           std::atof(attribute(element, "y").c_str()),
                           svg.substr(from, svg.find("</text>", from) - from)});
    }
    return d;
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
    EXPECT_NE(d.svg.find("font-family=\"sans-serif\" font-size=\"14\" text-anchor=\"middle\""),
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
    EXPECT_NE(d.svg.find("font-family=\"monospace\""), std::string::npos);
    EXPECT_TRUE(d.strokes.empty());
}

} // namespace
