#pragma once
// Path data of the figure, written and measured in one place. Every point is written
// to a tenth of a pixel; each command is written absolute or relative to the point
// written before it, whichever is shorter, and a line that runs level or upright as H
// or V, so a full chart stays small. Beside the text the path keeps its strokes as
// polylines (curves and arcs cut into short chords), so that the figure can find where
// a line meets an outline it drew. A move to the point the path stands on is left out,
// a level or upright line that goes on the way the one before it went extends it, and
// a curve that goes on smoothly from the one before it is written as T or S.

#include <string>
#include <vector>

// A point in pixels.
struct ArtPoint {
    double x = 0, y = 0;
};

// A number as the figure writes it: one decimal, none when it is whole, and -0 as 0.
std::string svgNumber(double v);

// How far a ray from `from` in the unit direction `towards` runs before it first
// crosses one of the polylines, up to `reach`; -1 when it crosses none there. A line the
// ray runs along is no crossing.
double firstCrossing(const std::vector<std::vector<ArtPoint>>& lines, ArtPoint from,
                     ArtPoint towards, double reach);

class SvgPath {
  public:
    void moveTo(ArtPoint p);
    void lineTo(ArtPoint p);
    void quadTo(ArtPoint control, ArtPoint p);
    void cubicTo(ArtPoint first, ArtPoint second, ArtPoint p);
    // An arc of an ellipse with level and upright axes, from the current point to p, as
    // SVG's A command draws it.
    void arcTo(double rx, double ry, bool large, bool sweep, ArtPoint p);
    void close();
    // Draws the other path's commands on after this one's.
    void append(const SvgPath& other);

    bool empty() const { return data_.empty(); }
    const std::string& data() const { return data_; }
    // Each piece of the path from its move, as points joined by straight lines.
    const std::vector<std::vector<ArtPoint>>& polylines() const { return lines_; }

  private:
    // A command as given, to draw it again on another path.
    struct Step {
        char op;
        ArtPoint first{}, second{}, end{};
        double rx = 0, ry = 0;
        bool large = false, sweep = false;
    };
    struct Tenths {
        long x = 0, y = 0;
    };
    void command(char name, std::initializer_list<ArtPoint> points, const std::string& prefix = "");
    void addPoint(ArtPoint p);
    void line(ArtPoint p);

    std::vector<Step> steps_;

    std::string data_;
    std::vector<std::vector<ArtPoint>> lines_;
    Tenths at_;             // the current point, as written
    Tenths start_;          // the piece's start
    Tenths writtenStart_;   // the start of the piece as the data has it, which a Z returns to
    ArtPoint exact_{};      // the current point as given
    ArtPoint exactStart_{}; // the piece's start as given
    // The last command when it is a level or upright line, which a line on in the same
    // way extends: where it starts in the data and in the drawing, and its way.
    std::size_t lineAt_ = std::string::npos;
    Tenths lineFrom_;
    long lineDx_ = 0, lineDy_ = 0;
    // The last command when it is a curve ('Q' or 'C'), and its last control point: a
    // curve on whose first control point mirrors it is written in the short smooth form.
    char curve_ = 0;
    Tenths control_;
    bool mirrors(ArtPoint control) const;
};
