/*
 * Turns drawing calls into compact SVG path text and, alongside it, into polylines that
 * firstCrossing can intersect with a ray. Each call records a Step for append to replay; the text
 * then goes mostly through command, and the points through addPoint. Two positions are kept in
 * step: at_ follows the written text in whole tenths, while exact_ follows the points as given.
 * Line merging and the smooth curve forms depend on what the last command left behind, so command
 * clears that state and its callers set it again.
 */
#include "output/svg_path.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Rounds to the nearest tenth as an integer, so 12.34 becomes 123 and positions can be compared
// exactly.
long tenths(double v) {
    return std::lround(v * 10);
}

// Integer arithmetic keeps the text exact: 120 gives "12", and -5 gives "-0.5".
std::string tenthsText(long t) {
    std::string s = t < 0 ? "-" : "";
    const long magnitude = std::labs(t);
    s += std::to_string(magnitude / 10);
    if (magnitude % 10) s += "." + std::to_string(magnitude % 10);
    return s == "-0" ? "0" : s;
}

// Numbers follow each other with a blank between them, or none before a minus.
void appendNumber(std::string& s, long t) {
    const std::string n = tenthsText(t);
    // After "L", 100 gives "L10" with no blank; 200 then gives "L10 20", while -50 would give
    // "L10-5".
    if (!s.empty() && (std::isdigit(static_cast<unsigned char>(s.back())) || s.back() == '.') &&
        n[0] != '-')
        s += ' ';
    s += n;
}

// Points along a quadratic or cubic Bezier curve (its end excluded), for the polylines.
constexpr int kCurvePieces = 8;
// Arcs are cut into pieces of at most this angle.
constexpr double kArcStep = std::numbers::pi / 24;

// The signed angle from u to v, between -pi and pi, taken from their cross and dot products; the
// lengths need not be 1.
double angleBetween(double ux, double uy, double vx, double vy) {
    return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
}

} // namespace

std::string svgNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", v);
    std::string s = buffer;
    // A whole value loses its ".0" first, so -0.04 goes from "-0.0" to "-0" and then to "0".
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

double firstCrossing(const std::vector<std::vector<ArtPoint>>& lines, ArtPoint from,
                     ArtPoint towards, double reach) {
    double best = -1;
    for (const std::vector<ArtPoint>& line : lines)
        for (std::size_t i = 1; i < line.size(); ++i) {
            const ArtPoint a = line[i - 1], b = line[i];
            const double ex = b.x - a.x, ey = b.y - a.y;
            const double cross = towards.x * ey - towards.y * ex;
            // The tolerance grows with the segment's length, so short segments are not taken for
            // parallel ones. A segment of no length needs its own test, as 0 < 0 is false.
            if (std::fabs(cross) < 1e-9 * (std::fabs(ex) + std::fabs(ey)) || (ex == 0 && ey == 0))
                continue;
            // from + t * towards = a + u * (b - a)
            const double wx = a.x - from.x, wy = a.y - from.y;
            const double t = (wx * ey - wy * ex) / cross;
            const double u = (wx * towards.y - wy * towards.x) / cross;
            // The small margins keep a hit on a shared corner from slipping between two segments;
            // a t just below 0 is then raised to 0.
            if (u < -1e-9 || u > 1 + 1e-9 || t < -1e-9 || t > reach) continue;
            if (best < 0 || t < best) best = std::max(0.0, t);
        }
    return best;
}

// Whether a control point is the last one mirrored about the current point.
bool SvgPath::mirrors(ArtPoint control) const {
    // Compared in tenths, because a reader of the path mirrors the written point: with the current
    // point at 100 and the last control at 80, only 120 matches.
    return tenths(control.x) == 2 * at_.x - control_.x &&
           tenths(control.y) == 2 * at_.y - control_.y;
}

void SvgPath::addPoint(ArtPoint p) {
    // A path drawn on without a move still gets a polyline, beginning at the current point.
    if (lines_.empty()) lines_.push_back({exact_});
    lines_.back().push_back(p);
    exact_ = p;
}

// Writes one command, absolute or relative to the current point, whichever is shorter;
// `prefix` holds the numbers that stand before its points (an arc's radii and flags).
void SvgPath::command(char name, std::initializer_list<ArtPoint> points,
                      const std::string& prefix) {
    std::string absolute(1, name), relative(1, static_cast<char>(std::tolower(name)));
    absolute += prefix;
    relative += prefix;
    // Every point of the command is relative to at_, the point before the command, not to the
    // point preceding it in the list. Offsets are differences of rounded positions, so rounding
    // errors do not add up along the path.
    Tenths end = at_;
    for (const ArtPoint& p : points) {
        end = {tenths(p.x), tenths(p.y)};
        appendNumber(absolute, end.x);
        appendNumber(absolute, end.y);
        appendNumber(relative, end.x - at_.x);
        appendNumber(relative, end.y - at_.y);
    }
    const bool level = name == 'L' && end.y == at_.y, upright = name == 'L' && end.x == at_.x;
    if (level) {
        absolute = "H" + tenthsText(end.x);
        relative = "h" + tenthsText(end.x - at_.x);
    } else if (upright) {
        absolute = "V" + tenthsText(end.y);
        relative = "v" + tenthsText(end.y - at_.y);
    }
    const std::size_t at = data_.size();
    // The first command is always absolute, and a tie also goes to the absolute form.
    data_ += at == 0 || absolute.size() <= relative.size() ? absolute : relative;
    lineAt_ = std::string::npos;
    curve_ = 0;
    // A line of no length is both level and upright; it has no direction and so cannot be
    // extended.
    if (level != upright) {
        lineAt_ = at;
        lineFrom_ = at_;
        lineDx_ = (end.x > at_.x) - (end.x < at_.x);
        lineDy_ = (end.y > at_.y) - (end.y < at_.y);
    }
    at_ = end;
}

void SvgPath::moveTo(ArtPoint p) {
    steps_.push_back({'M', {}, {}, p});
    const Tenths to{tenths(p.x), tenths(p.y)};
    exact_ = exactStart_ = p;
    // The text keeps its old piece when the move is dropped, so writtenStart_ stays behind while
    // start_ moves on; close compares the two.
    if (!data_.empty() && to.x == at_.x && to.y == at_.y) {
        start_ = to;
        return;
    }
    command('M', {p});
    start_ = writtenStart_ = at_;
    lines_.push_back({p});
}

void SvgPath::lineTo(ArtPoint p) {
    steps_.push_back({'L', {}, {}, p});
    line(p);
}

void SvgPath::line(ArtPoint p) {
    const Tenths to{tenths(p.x), tenths(p.y)};
    const long dx = (to.x > at_.x) - (to.x < at_.x), dy = (to.y > at_.y) - (to.y < at_.y);
    if (lineAt_ != std::string::npos && (dx || dy) && dx == lineDx_ && dy == lineDy_ &&
        (dx == 0 || dy == 0)) {
        // On the way the last line went: that line is written again, to here.
        data_.resize(lineAt_);
        // Going back to where the removed line began makes the new one span both: 0 to 10 and then
        // to 30 is written as one line from 0 to 30. The polyline keeps the point between.
        at_ = lineFrom_;
    }
    command('L', {p});
    addPoint(p);
}

void SvgPath::quadTo(ArtPoint control, ArtPoint p) {
    steps_.push_back({'Q', control, {}, p});
    const ArtPoint from = exact_;
    // Tested before command runs, which moves at_ and clears curve_.
    const bool smooth = curve_ == 'Q' && mirrors(control);
    if (smooth)
        command('T', {p});
    else
        command('Q', {control, p});
    // Set after command, which has just cleared it, so that the next curve can be checked against
    // this one.
    curve_ = 'Q';
    control_ = {tenths(control.x), tenths(control.y)};
    for (int i = 1; i <= kCurvePieces; ++i) {
        const double t = static_cast<double>(i) / kCurvePieces, s = 1 - t;
        addPoint({s * s * from.x + 2 * s * t * control.x + t * t * p.x,
                  s * s * from.y + 2 * s * t * control.y + t * t * p.y});
    }
}

void SvgPath::cubicTo(ArtPoint first, ArtPoint second, ArtPoint p) {
    steps_.push_back({'C', first, second, p});
    const ArtPoint from = exact_;
    if (curve_ == 'C' && mirrors(first))
        command('S', {second, p});
    else
        command('C', {first, second, p});
    curve_ = 'C';
    control_ = {tenths(second.x), tenths(second.y)};
    for (int i = 1; i <= kCurvePieces; ++i) {
        const double t = static_cast<double>(i) / kCurvePieces, s = 1 - t;
        // The weights of the four points add up to 1; at the last step t is 1 and only p counts.
        const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
        addPoint({a * from.x + b * first.x + c * second.x + d * p.x,
                  a * from.y + b * first.y + c * second.y + d * p.y});
    }
}

// The arc's centre from its end points (the endpoint-to-centre conversion SVG
// describes, without rotation), then points along it.
void SvgPath::arcTo(double rx, double ry, bool large, bool sweep, ArtPoint p) {
    steps_.push_back({'A', {}, {}, p, rx, ry, large, sweep});
    const ArtPoint from = exact_;
    std::string prefix;
    appendNumber(prefix, tenths(rx));
    appendNumber(prefix, tenths(ry));
    // The 0 before the large flag is the ellipse's rotation: radii of 5 with only sweep set give
    // "A5 5 0 0 1".
    prefix += large ? " 0 1" : " 0 0";
    prefix += sweep ? " 1" : " 0";
    command('A', {p}, prefix);
    const double hx = (from.x - p.x) / 2, hy = (from.y - p.y) / 2;
    const double grow = hx * hx / (rx * rx) + hy * hy / (ry * ry);
    // Radii too small to span the end points are enlarged together: radii of 5 over a distance of
    // 20 give grow = 4, and both become 10. The text keeps the given radii, as SVG prescribes the
    // same scaling.
    if (grow > 1) {
        rx *= std::sqrt(grow);
        ry *= std::sqrt(grow);
    }
    const double num = rx * rx * ry * ry - rx * rx * hy * hy - ry * ry * hx * hx;
    const double den = rx * rx * hy * hy + ry * ry * hx * hx;
    // Rounding can leave num slightly negative once the radii only just fit, hence the floor of 0
    // under the root.
    const double coef = (large != sweep ? 1 : -1) * std::sqrt(std::max(0.0, num / den));
    const double cx = coef * rx * hy / ry + (from.x + p.x) / 2;
    const double cy = -coef * ry * hx / rx + (from.y + p.y) / 2;
    const double ux = (from.x - cx) / rx, uy = (from.y - cy) / ry;
    const double start = std::atan2(uy, ux);
    double turn = angleBetween(ux, uy, (p.x - cx) / rx, (p.y - cy) / ry);
    // The angle found is the shorter way round; the sweep flag decides the direction, so -90
    // degrees with sweep set becomes 270.
    if (!sweep && turn > 0) turn -= 2 * std::numbers::pi;
    if (sweep && turn < 0) turn += 2 * std::numbers::pi;
    // The step is 7.5 degrees, so a turn of 100 degrees is cut into 14 pieces.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(turn) / kArcStep)));
    for (int i = 1; i < pieces; ++i) {
        const double a = start + turn * i / pieces;
        addPoint({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    // The end is added as given, not computed, so the next command starts exactly on it.
    addPoint(p);
}

// Back to the piece's start: a Z where the data's piece starts there, else a line.
void SvgPath::close() {
    steps_.push_back({'Z'});
    // A dropped move leaves the two starts apart, and a Z would then return to the earlier one.
    if (start_.x != writtenStart_.x || start_.y != writtenStart_.y) {
        line(exactStart_);
        return;
    }
    data_ += 'Z';
    lineAt_ = std::string::npos;
    curve_ = 0;
    addPoint(exactStart_);
    at_ = start_;
}

// Replays the commands instead of joining the texts, since relative numbers and short forms depend
// on the point before them. The other path must be a different object, because each replayed
// command grows steps_.
void SvgPath::append(const SvgPath& other) {
    for (const Step& step : other.steps_)
        switch (step.op) {
        case 'M':
            moveTo(step.end);
            break;
        case 'L':
            lineTo(step.end);
            break;
        case 'Q':
            quadTo(step.first, step.end);
            break;
        case 'C':
            cubicTo(step.first, step.second, step.end);
            break;
        case 'A':
            arcTo(step.rx, step.ry, step.large, step.sweep, step.end);
            break;
        default:
            close();
            break;
        }
}
