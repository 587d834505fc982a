#pragma once
// The figure read back as a structure, group by group: the strokes of each path as
// segments in pixels (a curve by its ends and its control points, an arc cut into short
// chords and also kept whole), the arrow heads as triangles, the dots, the texts with
// their places. A chart cell is 220 x 120 pixels (22 x 6 characters of 10 x 20), and
// the figure has a margin of 20.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

struct Segment {
    double x1, y1, x2, y2;
};

struct Point {
    double x, y;
};

// An arc as the path gives it, with its centre worked out.
struct Arc {
    Point from, to, centre;
    double rx, ry;
    bool sweep;
};

struct Text {
    double x, y;
    std::string text;
    std::string cls = {}, anchor = {}, size = {}; // "" where the element has none
};

struct Group {
    std::string id, cls;
    std::vector<Segment> strokes;
    std::vector<Point> controls; // the control points of the curves
    std::vector<Point> moves;    // where each piece of the path starts
    std::vector<Arc> arcs;
    std::vector<std::vector<double>> heads;
    std::vector<Point> dots;
    std::vector<Text> texts;
    std::vector<std::vector<Point>> pieces; // each piece of the paths as a polyline
};

// The whole figure: its groups, and every group's parts together.
struct Drawing : Group {
    std::vector<Group> groups;
    std::string svg;

    const Group* group(const std::string& id) const {
        for (const Group& g : groups)
            if (g.id == id) return &g;
        return nullptr;
    }
};

inline std::string attribute(const std::string& element, const std::string& name) {
    const std::size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 3;
    return element.substr(from, element.find('"', from) - from);
}

// The centre of an arc of level and upright axes from its end points, as SVG draws it.
inline Point arcCentre(Point a, Point b, double& rx, double& ry, bool large, bool sweep) {
    const double hx = (a.x - b.x) / 2, hy = (a.y - b.y) / 2;
    const double grow = hx * hx / (rx * rx) + hy * hy / (ry * ry);
    if (grow > 1) {
        rx *= std::sqrt(grow);
        ry *= std::sqrt(grow);
    }
    const double num = rx * rx * ry * ry - rx * rx * hy * hy - ry * ry * hx * hx;
    const double den = rx * rx * hy * hy + ry * ry * hx * hx;
    const double coef = (large != sweep ? 1 : -1) * std::sqrt(std::max(0.0, num / den));
    return {coef * rx * hy / ry + (a.x + b.x) / 2, -coef * ry * hx / rx + (a.y + b.y) / 2};
}

// How far an arc turns about its centre, in radians: positive clockwise on the page.
inline double arcTurn(const Arc& arc) {
    const double a0 =
        std::atan2((arc.from.y - arc.centre.y) / arc.ry, (arc.from.x - arc.centre.x) / arc.rx);
    const double a1 =
        std::atan2((arc.to.y - arc.centre.y) / arc.ry, (arc.to.x - arc.centre.x) / arc.rx);
    double turn = a1 - a0;
    if (arc.sweep && turn <= 0) turn += 2 * std::numbers::pi;
    if (!arc.sweep && turn >= 0) turn -= 2 * std::numbers::pi;
    return turn;
}

// Points along an arc, its start excluded.
inline std::vector<Point> arcPoints(const Arc& arc) {
    const double a0 =
        std::atan2((arc.from.y - arc.centre.y) / arc.ry, (arc.from.x - arc.centre.x) / arc.rx);
    const double turn = arcTurn(arc);
    std::vector<Point> points;
    for (int i = 1; i <= 32; ++i) {
        const double a = a0 + turn * i / 32;
        points.push_back(
            {arc.centre.x + arc.rx * std::cos(a), arc.centre.y + arc.ry * std::sin(a)});
    }
    points.back() = arc.to;
    return points;
}

// How many numbers a path command takes.
inline int numbersOf(char command) {
    switch (std::toupper(command)) {
    case 'M':
    case 'L':
        return 2;
    case 'H':
    case 'V':
        return 1;
    case 'T':
        return 2;
    case 'Q':
    case 'S':
        return 4;
    case 'C':
        return 6;
    case 'A':
        return 7;
    default:
        return 0;
    }
}

// The path data's commands, absolute or relative, into the group's parts.
inline void readPath(std::string data, Group& g) {
    for (std::size_t i = 0; i < data.size(); ++i) // a minus starts a number of its own
        if (data[i] == '-' && i > 0 && std::isdigit(static_cast<unsigned char>(data[i - 1])))
            data.insert(i++, " ");
    std::istringstream in(data);
    double x = 0, y = 0, startX = 0, startY = 0;
    Point control{}; // the last curve's last control point, for T and S
    char command = 0, last = 0;
    auto line = [&](double nx, double ny) {
        g.strokes.push_back({x, y, nx, ny});
        g.pieces.back().push_back({nx, ny});
        x = nx;
        y = ny;
    };
    while (in >> std::ws && !in.eof()) {
        if (std::isalpha(in.peek())) in >> command;
        const bool relative = std::islower(command);
        const double ox = relative ? x : 0, oy = relative ? y : 0;
        double n[7] = {};
        const int count = numbersOf(command);
        for (int k = 0; k < count; ++k)
            in >> n[k];
        switch (std::toupper(command)) {
        case 'M':
            x = startX = ox + n[0];
            y = startY = oy + n[1];
            g.moves.push_back({x, y});
            g.pieces.push_back({{x, y}});
            command = relative ? 'l' : 'L';
            break;
        case 'L':
            line(ox + n[0], oy + n[1]);
            break;
        case 'H':
            line(ox + n[0], y);
            break;
        case 'V':
            line(x, oy + n[0]);
            break;
        case 'Q':
        case 'C':
        case 'T':
        case 'S': {
            // A smooth curve's first control point mirrors the last one about here.
            const char kind = static_cast<char>(std::toupper(command));
            const bool smooth = kind == 'T' || kind == 'S';
            const bool follows = (kind == 'T' && (last == 'Q' || last == 'T')) ||
                                 (kind == 'S' && (last == 'C' || last == 'S'));
            if (smooth)
                g.controls.push_back(follows ? Point{2 * x - control.x, 2 * y - control.y}
                                             : Point{x, y});
            const int pairs = count / 2;
            for (int k = 0; k + 1 < pairs; ++k)
                g.controls.push_back({ox + n[2 * k], oy + n[2 * k + 1]});
            control = g.controls.back();
            line(ox + n[2 * pairs - 2], oy + n[2 * pairs - 1]);
            break;
        }
        case 'A': {
            Arc arc{{x, y}, {ox + n[5], oy + n[6]}, {}, n[0], n[1], n[4] != 0};
            arc.centre = arcCentre(arc.from, arc.to, arc.rx, arc.ry, n[3] != 0, n[4] != 0);
            g.arcs.push_back(arc);
            for (const Point& p : arcPoints(arc))
                line(p.x, p.y);
            break;
        }
        default:
            line(startX, startY);
            break;
        }
        last = static_cast<char>(std::toupper(command));
    }
}

// Every element of one group's text.
inline void readGroup(const std::string& body, Group& g) {
    for (std::size_t at = body.find("<path "); at != std::string::npos;
         at = body.find("<path ", at + 1)) {
        const std::string element = body.substr(at, body.find("/>", at) - at);
        if (attribute(element, "class") != "head") {
            readPath(attribute(element, "d"), g);
            continue;
        }
        // An arrow head: a filled triangle from its tip.
        Group head;
        readPath(attribute(element, "d"), head);
        std::vector<double> corners;
        for (std::size_t i = 0; i < 3 && i < head.pieces[0].size(); ++i)
            corners.insert(corners.end(), {head.pieces[0][i].x, head.pieces[0][i].y});
        g.heads.push_back(corners);
    }
    for (std::size_t at = body.find("<text "); at != std::string::npos;
         at = body.find("<text ", at + 1)) {
        const std::string element = body.substr(at, body.find('>', at) - at);
        const std::size_t from = body.find('>', at) + 1;
        // A label is set from its start but where its style says otherwise.
        std::string anchor = attribute(element, "text-anchor");
        if (attribute(element, "class") == "label") anchor = "start";
        if (attribute(element, "style") == "text-anchor:end") anchor = "end";
        g.texts.push_back({std::atof(attribute(element, "x").c_str()),
                           std::atof(attribute(element, "y").c_str()),
                           body.substr(from, body.find("</text>", from) - from),
                           attribute(element, "class"), anchor, attribute(element, "font-size")});
    }
    for (std::size_t at = body.find("<circle "); at != std::string::npos;
         at = body.find("<circle ", at + 1)) {
        const std::string element = body.substr(at, body.find("/>", at) - at);
        g.dots.push_back({std::atof(attribute(element, "cx").c_str()),
                          std::atof(attribute(element, "cy").c_str())});
    }
}

template <typename T> void appendAll(std::vector<T>& to, const std::vector<T>& from) {
    to.insert(to.end(), from.begin(), from.end());
}

inline Drawing readFigure(const std::string& svg) {
    Drawing d;
    d.svg = svg;
    for (std::size_t at = svg.find("<g id=\""); at != std::string::npos;
         at = svg.find("<g id=\"", at + 1)) {
        const std::size_t open = svg.find('>', at), close = svg.find("</g>", open);
        Group g;
        g.id = attribute(svg.substr(at, open - at), "id");
        g.cls = attribute(svg.substr(at, open - at), "class");
        readGroup(svg.substr(open + 1, close - open - 1), g);
        appendAll(d.strokes, g.strokes);
        appendAll(d.controls, g.controls);
        appendAll(d.moves, g.moves);
        appendAll(d.arcs, g.arcs);
        appendAll(d.heads, g.heads);
        appendAll(d.dots, g.dots);
        appendAll(d.texts, g.texts);
        appendAll(d.pieces, g.pieces);
        d.groups.push_back(std::move(g));
    }
    return d;
}

// How far a point lies from the nearest stroke of a group.
inline double distanceToStrokes(const Group& g, Point p) {
    double best = 1e9;
    for (const Segment& s : g.strokes) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length = dx * dx + dy * dy;
        const double t =
            length == 0 ? 0
                        : std::clamp(((p.x - s.x1) * dx + (p.y - s.y1) * dy) / length, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - (s.x1 + t * dx), p.y - (s.y1 + t * dy)));
    }
    return best;
}

// The same, leaving out the strokes that run along `way` (a stub on the line an arrow
// comes in by), so that only an outline across that line counts.
inline double distanceAcross(const Group& g, Point p, Point way) {
    Group across;
    for (const Segment& s : g.strokes) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1, length = std::hypot(dx, dy);
        if (length > 0 && std::fabs(dx * way.y - dy * way.x) > 0.01 * length)
            across.strokes.push_back(s);
    }
    return distanceToStrokes(across, p);
}
