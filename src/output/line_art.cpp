#include "output/line_art.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <utility>

namespace {

// The eight points of a cell's border a line can leave it by, and their offsets from
// the cell's centre in half cells.
enum Dir { W, E, N, S, NW, NE, SW, SE, kDirs };
constexpr int kDx[kDirs] = {-1, 1, 0, 0, -1, 1, -1, 1};
constexpr int kDy[kDirs] = {0, 0, -1, 1, -1, -1, 1, 1};
constexpr unsigned bit(Dir d) {
    return 1u << d;
}
constexpr bool diagonal(Dir d) {
    return d >= NW;
}
Dir dirOf(int dx, int dy) {
    for (int d = 0; d < kDirs; ++d)
        if (kDx[d] == dx && kDy[d] == dy) return static_cast<Dir>(d);
    return W;
}

bool isOneOf(unsigned char c, const char* set) {
    return c != 0 && std::strchr(set, c) != nullptr;
}

constexpr const char* kHorizontal = "-=~";

// The ends a line character always has.
unsigned lineEnds(unsigned char c) {
    switch (c) {
    case '-':
    case '=':
    case '~':
        return bit(W) | bit(E);
    case '_':
        return bit(SW) | bit(SE);
    case '|':
        return bit(N) | bit(S);
    case '/':
        return bit(SW) | bit(NE);
    case '\\':
        return bit(NW) | bit(SE);
    case '(':
        return bit(NE) | bit(SE);
    case ')':
        return bit(NW) | bit(SW);
    default:
        return 0;
    }
}

// The ends a joint may have, when something meets it there.
unsigned jointCandidates(unsigned char c) {
    switch (c) {
    case '+':
        return 0xFF;
    case '.':
        return bit(W) | bit(E) | bit(S) | bit(SW) | bit(SE);
    case '\'':
    case '`':
        return bit(W) | bit(E) | bit(N) | bit(NW) | bit(NE);
    default:
        return 0;
    }
}

enum class Pointer { None, Arrow, Corner };

struct Cell {
    const ArtGrid& grid;
    int x, y;
    unsigned char c() const { return grid.at(x, y); }
    Cell next(int dx, int dy) const { return {grid, x + dx, y + dy}; }
};

// Whether a line character of a neighbour ends at the point of cell's border in
// direction d.
bool lineMeets(const Cell& cell, Dir d, unsigned (*ends)(const Cell&)) {
    const int dx = kDx[d], dy = kDy[d];
    if (!diagonal(d)) return ends(cell.next(dx, dy)) & bit(dirOf(-dx, -dy));
    return (ends(cell.next(dx, 0)) & bit(dirOf(-dx, dy))) ||
           (ends(cell.next(0, dy)) & bit(dirOf(dx, -dy))) ||
           (ends(cell.next(dx, dy)) & bit(dirOf(-dx, -dy)));
}

unsigned jointOffers(const Cell& cell);

// The ends of lines and joints, for telling what a pointer stands for.
unsigned basicEnds(const Cell& cell) {
    return lineEnds(cell.c()) | jointOffers(cell);
}

// < > ^ V v: an arrow head where a straight line runs into its back, a corner where
// slanting lines meet its two other points, else a letter.
Pointer pointerKind(const Cell& cell) {
    switch (cell.c()) {
    case '<':
        if (isOneOf(cell.next(1, 0).c(), kHorizontal)) return Pointer::Arrow;
        return lineMeets(cell, NE, basicEnds) || lineMeets(cell, SE, basicEnds) ? Pointer::Corner
                                                                                : Pointer::None;
    case '>':
        if (isOneOf(cell.next(-1, 0).c(), kHorizontal)) return Pointer::Arrow;
        return lineMeets(cell, NW, basicEnds) || lineMeets(cell, SW, basicEnds) ? Pointer::Corner
                                                                                : Pointer::None;
    case '^':
        if (isOneOf(cell.next(0, 1).c(), "|+")) return Pointer::Arrow;
        return lineMeets(cell, SW, basicEnds) || lineMeets(cell, SE, basicEnds) ? Pointer::Corner
                                                                                : Pointer::None;
    case 'V':
    case 'v':
        if (isOneOf(cell.next(0, -1).c(), "|+")) return Pointer::Arrow;
        return lineMeets(cell, NW, basicEnds) || lineMeets(cell, NE, basicEnds) ? Pointer::Corner
                                                                                : Pointer::None;
    default:
        return Pointer::None;
    }
}

unsigned pointerEnds(const Cell& cell) {
    const Pointer kind = pointerKind(cell);
    if (kind == Pointer::None) return 0;
    const bool arrow = kind == Pointer::Arrow;
    switch (cell.c()) {
    case '<':
        return arrow ? bit(E) : bit(NE) | bit(SE);
    case '>':
        return arrow ? bit(W) : bit(NW) | bit(SW);
    case '^':
        return arrow ? bit(S) : bit(SW) | bit(SE);
    default:
        return arrow ? bit(N) : bit(NW) | bit(NE);
    }
}

unsigned fixedEnds(const Cell& cell) {
    return lineEnds(cell.c()) | pointerEnds(cell);
}

// What a joint offers another joint: a + its straight ends, . ' ` all of theirs.
unsigned jointOffers(const Cell& cell) {
    const unsigned c = jointCandidates(cell.c());
    return cell.c() == '+' ? c & (bit(W) | bit(E) | bit(N) | bit(S)) : c;
}

unsigned endsForJoints(const Cell& cell) {
    return fixedEnds(cell) | jointOffers(cell);
}

unsigned diagonalEnds(const Cell& cell) {
    return fixedEnds(cell) & (bit(NW) | bit(NE) | bit(SW) | bit(SE));
}

// The ends a joint has: those its neighbours meet.
unsigned jointEnds(const Cell& cell) {
    const unsigned candidates = jointCandidates(cell.c());
    unsigned ends = 0;
    for (int d = 0; d < kDirs; ++d) {
        const Dir dir = static_cast<Dir>(d);
        if (!(candidates & bit(dir))) continue;
        // A wave beside it is drawn whole by itself, from this joint.
        if ((dir == W || dir == E) && cell.next(kDx[dir], 0).c() == '~') continue;
        // A + takes a slanting line only at its corners.
        // Joints side by side meet by their level ends only, not at the corner they share.
        const int dx = kDx[dir], dy = kDy[dir];
        bool met = cell.c() == '+' && diagonal(dir) ? lineMeets(cell, dir, diagonalEnds)
                   : diagonal(dir) ? (fixedEnds(cell.next(dx, 0)) & bit(dirOf(-dx, dy))) ||
                                         (endsForJoints(cell.next(0, dy)) & bit(dirOf(dx, -dy))) ||
                                         (endsForJoints(cell.next(dx, dy)) & bit(dirOf(-dx, -dy)))
                                   : lineMeets(cell, dir, endsForJoints);
        // An upright line that ends beside this bend, with nothing going on from it,
        // turns to it (see the | below).
        const Cell beside = cell.next(dx, dy);
        if (cell.c() != '+' && diagonal(dir) && beside.c() == '|' &&
            !lineMeets(beside, dy < 0 ? S : N, endsForJoints) &&
            !(dy > 0 && beside.next(0, -1).c() == '_'))
            met = true;
        if (met) ends |= bit(dir);
    }
    // Under a _ a ' or ` meets both its ends; it takes only the one nothing else meets,
    // so that the curve runs on instead of closing a little triangle.
    if ((cell.c() == '\'' || cell.c() == '`') && (ends & bit(NW)) && (ends & bit(NE)) &&
        cell.next(0, -1).c() == '_') {
        auto metBeside = [&](int dx) {
            return (endsForJoints(cell.next(dx, 0)) & bit(dirOf(-dx, -1))) ||
                   (endsForJoints(cell.next(dx, -1)) & bit(dirOf(-dx, 1)));
        };
        if (metBeside(-1))
            ends &= ~bit(NW);
        else if (metBeside(1))
            ends &= ~bit(NE);
    }
    return ends;
}

// Points in half cells, so that every end and centre is a whole number.
using Node = std::pair<int, int>;

struct Strokes {
    ArtScale scale;
    std::map<Node, std::set<Node>> links;
    std::set<Node> sharp; // corners kept as corners; every other bend is drawn round
    std::set<Node> kept;  // round bends that stay, however slight
    SvgPath path;
    std::vector<std::vector<ArtPoint>> heads;
    // Arrows' shafts: those of arrows pointing left or up are drawn before the chains
    // and those of the others after, each the way the chain it goes on is drawn (from
    // the left, from the top), so that the two are written as one line.
    std::vector<std::pair<ArtPoint, ArtPoint>> shaftsBefore, shaftsAfter;

    void link(Node a, Node b) {
        if (a == b) return;
        links[a].insert(b);
        links[b].insert(a);
    }
    double px(double x) const { return scale.originX + scale.stretch.apply(x) * scale.cellWidth; }
    double py(double y) const { return scale.originY + y * scale.lineHeight; }
};

Node centreOf(int x, int y) {
    return {2 * x + 1, 2 * y + 1};
}
Node endOf(int x, int y, Dir d) {
    return {2 * x + 1 + kDx[d], 2 * y + 1 + kDy[d]};
}

// How far past its cell an arrow's tip reaches: to the middle of a character whose
// line runs across the arrow there, so that the tip touches it.
double tipReach(unsigned char c, bool horizontal) {
    if (horizontal) return isOneOf(c, "|+/\\") ? 0.5 : 0;
    return isOneOf(c, "-+=~.'`") ? 0.5 : 0;
}

constexpr double kHeadLength = 11; // pixels
constexpr double kHeadHalfWidth = 4.5;

void addArrow(Strokes& strokes, const Cell& cell) {
    const double cx = cell.x + 0.5, cy = cell.y + 0.5;
    double tipX = cx, tipY = cy, backX = cx, backY = cy; // back: where the shaft comes in
    int ux = 0, uy = 0;
    switch (cell.c()) {
    case '<':
        ux = -1;
        tipX = cell.x - tipReach(cell.next(-1, 0).c(), true);
        backX = cell.x + 1;
        break;
    case '>':
        ux = 1;
        tipX = cell.x + 1 + tipReach(cell.next(1, 0).c(), true);
        backX = cell.x;
        break;
    case '^':
        uy = -1;
        tipY = cell.y - tipReach(cell.next(0, -1).c(), false);
        backY = cell.y + 1;
        break;
    default:
        uy = 1;
        tipY = cell.y + 1 + tipReach(cell.next(0, 1).c(), false);
        backY = cell.y;
        break;
    }
    // In pixels from here on.
    const double tx = strokes.px(tipX), ty = strokes.py(tipY);
    const double baseX = tx - ux * kHeadLength, baseY = ty - uy * kHeadLength;
    const double sx = strokes.px(backX), sy = strokes.py(backY);
    if ((baseX - sx) * ux + (baseY - sy) * uy > 0) {
        if (ux < 0 || uy < 0)
            strokes.shaftsBefore.push_back({{baseX, baseY}, {sx, sy}});
        else
            strokes.shaftsAfter.push_back({{sx, sy}, {baseX, baseY}});
    }
    strokes.heads.push_back({{tx, ty},
                             {baseX + uy * kHeadHalfWidth, baseY + ux * kHeadHalfWidth},
                             {baseX - uy * kHeadHalfWidth, baseY - ux * kHeadHalfWidth}});
}

// Links `from` to the end of cell (x, y) in each direction of `ends`.
void linkToEnds(Strokes& strokes, Node from, int x, int y, unsigned ends) {
    for (int d = 0; d < kDirs; ++d)
        if (ends & bit(static_cast<Dir>(d))) strokes.link(from, endOf(x, y, static_cast<Dir>(d)));
}

// ( or ): an arc out to the middle of its side, a bend that stays however slight.
void addArc(Strokes& strokes, int x, int y, bool opening) {
    const Node bulge = endOf(x, y, opening ? W : E);
    strokes.link(endOf(x, y, opening ? NE : NW), bulge);
    strokes.link(bulge, endOf(x, y, opening ? SE : SW));
    strokes.kept.insert(bulge);
}

// Whether a slanting line, or a bend of . ' ` right beside the end, meets a | at the
// corner d of its cell.
bool slantMeets(const Cell& cell, Dir d) {
    const Cell beside = cell.next(kDx[d], kDy[d]);
    return lineMeets(cell, d, diagonalEnds) ||
           (beside.c() != '+' && (jointCandidates(beside.c()) & bit(dirOf(-kDx[d], -kDy[d]))));
}

// A vertical line turns to a slanting one at its end where nothing continues it.
unsigned withTurnsToSlants(const Cell& cell, unsigned ends) {
    for (auto [straight, left, right] : {std::tuple{N, NW, NE}, std::tuple{S, SW, SE}}) {
        if (lineMeets(cell, straight, endsForJoints)) continue;
        if (straight == N && cell.next(0, -1).c() == '_') continue;
        const bool towardsLeft = slantMeets(cell, left);
        const bool towardsRight = slantMeets(cell, right);
        if (!towardsLeft && !towardsRight) continue;
        ends &= ~bit(straight);
        if (towardsLeft) ends |= bit(left);
        if (towardsRight) ends |= bit(right);
    }
    return ends;
}

// | / and \ from their middle to their ends, and to a straight line that leads into
// them there.
void addStraightLine(Strokes& strokes, const Cell& cell) {
    unsigned ends = lineEnds(cell.c());
    for (Dir d : {W, E})
        if (lineMeets(cell, d, fixedEnds)) ends |= bit(d);
    if (cell.c() == '|') ends = withTurnsToSlants(cell, ends);
    linkToEnds(strokes, centreOf(cell.x, cell.y), cell.x, cell.y, ends);
}

// + . ' `: from the middle to each end a neighbour meets; false when none does and no
// wave runs beside it.
bool addJoint(Strokes& strokes, const Cell& cell) {
    const unsigned ends = jointEnds(cell);
    const bool byWave = cell.next(-1, 0).c() == '~' || cell.next(1, 0).c() == '~';
    if (!ends) return byWave;
    const Node centre = centreOf(cell.x, cell.y);
    linkToEnds(strokes, centre, cell.x, cell.y, ends);
    if (cell.c() == '+') strokes.sharp.insert(centre);
    // A bend from a level line to an upright one is a corner of the shape: it stays,
    // drawn round. A bend to a slanting line may be smoothed into a slope.
    const bool level = ends & (bit(W) | bit(E)), upright = ends & (bit(N) | bit(S));
    if (level && upright) strokes.kept.insert(centre);
    return true;
}

// < > ^ V v: an arrow head, or a sharp corner where two slanting lines meet; false for
// a letter.
bool addPointer(Strokes& strokes, const Cell& cell) {
    const unsigned char c = cell.c();
    switch (pointerKind(cell)) {
    case Pointer::Arrow:
        addArrow(strokes, cell);
        return true;
    case Pointer::Corner: {
        const Dir tip = c == '<' ? W : c == '>' ? E : c == '^' ? N : S;
        const Node corner = endOf(cell.x, cell.y, tip);
        linkToEnds(strokes, corner, cell.x, cell.y, pointerEnds(cell));
        strokes.sharp.insert(corner);
        return true;
    }
    case Pointer::None:
        break;
    }
    return false;
}

// The strokes of one character; false when it makes none.
bool addCharacter(Strokes& strokes, const Cell& cell) {
    const unsigned char c = cell.c();
    const int x = cell.x, y = cell.y;
    switch (c) {
    case '_': // through its middle, where a line from below may join it
        strokes.link(endOf(x, y, SW), endOf(x, y, S));
        strokes.link(endOf(x, y, S), endOf(x, y, SE));
        return true;
    case '(':
    case ')':
        addArc(strokes, x, y, c == '(');
        return true;
    case '~': // drawn with its run, as a wave
        return true;
    case '-':
    case '=':
        strokes.link(endOf(x, y, W), endOf(x, y, E));
        return true;
    case '|':
    case '/':
    case '\\':
        addStraightLine(strokes, cell);
        return true;
    default:
        break;
    }
    if (jointCandidates(c)) return addJoint(strokes, cell);
    return addPointer(strokes, cell);
}

struct PixelPoint {
    double x, y;
    bool smooth;
    bool kept = false;
};

constexpr double kTolerance = 14;        // pixels
constexpr double kToleranceShare = 0.21; // of the line's length
constexpr double kLongSide = 60;         // pixels

double distanceToLine(const PixelPoint& p, const PixelPoint& a, const PixelPoint& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) return std::hypot(p.x - a.x, p.y - a.y);
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

// Leaves out the points that lie within the tolerance of the line through their
// neighbours, so that a staircase of characters becomes the slope it stands for. Of
// points equally far out, the middle one stays, so a flat bottom comes to a point at
// its middle. Between two corners, the tolerance grows with the line's length: the
// longer the side, the coarser the steps it is drawn with.
void simplify(std::vector<PixelPoint>& in, std::size_t from, std::size_t to, bool coarse,
              std::vector<bool>& keep) {
    if (to <= from + 1) return;
    double worst = -1;
    std::size_t first = from, last = from;
    for (std::size_t i = from + 1; i < to; ++i) {
        const double d = distanceToLine(in[i], in[from], in[to]);
        if (d > worst + 0.5) {
            worst = d;
            first = last = i;
        } else if (d > worst - 0.5) {
            last = i;
            worst = std::max(worst, d);
        }
    }
    const double chord = std::hypot(in[to].x - in[from].x, in[to].y - in[from].y);
    if (worst <= std::max(kTolerance, coarse ? kToleranceShare * chord : 0)) return;
    const std::size_t at = (first + last) / 2;
    if ((last - first) % 2 == 1) { // no middle point: the one halfway between the two middle ones
        in[at].x = (in[at].x + in[at + 1].x) / 2;
        in[at].y = (in[at].y + in[at + 1].y) / 2;
    }
    keep[at] = true;
    simplify(in, from, at, coarse, keep);
    simplify(in, at, to, coarse, keep);
}

// A closed chain from a corner if it has one, so that the path closes on it, and back
// to where it starts.
void startAtCorner(std::vector<PixelPoint>& points) {
    std::size_t start = 0;
    while (start < points.size() && points[start].smooth)
        ++start;
    if (start == points.size()) start = 0;
    std::rotate(points.begin(), points.begin() + static_cast<long>(start), points.end());
    points.push_back(points.front());
}

// The points of a chain that its path is drawn through: the ends, the corners, the
// bends that stay, and those the simplification keeps between them.
std::vector<PixelPoint> pointsDrawn(std::vector<PixelPoint>& points) {
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    std::size_t from = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!points[i].smooth || points[i].kept || i + 1 == points.size()) {
            keep[i] = true;
            // Between two corners drawn as corners the line is a side, however coarse
            // its steps; towards a round bend, its steps are the curve.
            simplify(points, from, i, !points[from].smooth && !points[i].smooth, keep);
            from = i;
        }
    }
    std::vector<PixelPoint> drawn;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (keep[i]) drawn.push_back(points[i]);
    return drawn;
}

PixelPoint towards(const PixelPoint& from, const PixelPoint& to, double share) {
    return PixelPoint{from.x + (to.x - from.x) * share, from.y + (to.y - from.y) * share, false};
}

// The path through `at` from prev on to next: a corner, unless the line runs straight
// through it; a smooth bend rounded off with a curve that starts halfway along its
// shorter side, unless two long sides meet there.
void addBend(SvgPath& path, const PixelPoint& prev, const PixelPoint& at, const PixelPoint& next) {
    if (!at.smooth) {
        const bool straight =
            std::fabs((at.x - prev.x) * (next.y - at.y) - (at.y - prev.y) * (next.x - at.x)) <
                0.01 &&
            (at.x - prev.x) * (next.x - at.x) + (at.y - prev.y) * (next.y - at.y) > 0;
        if (!straight) path.lineTo({at.x, at.y});
        return;
    }
    const double in = std::hypot(at.x - prev.x, at.y - prev.y);
    const double out = std::hypot(next.x - at.x, next.y - at.y);
    // Two long sides meet in a point, as the sides of a diamond do.
    if (!at.kept && in > kLongSide && out > kLongSide) {
        path.lineTo({at.x, at.y});
        return;
    }
    const double r = std::min(in, out) / 2;
    if (r <= 0) return;
    const PixelPoint a = towards(at, prev, r / in), c = towards(at, next, r / out);
    path.lineTo({a.x, a.y});
    path.quadTo({at.x, at.y}, {c.x, c.y});
}

// One chain of points as path data: straight between sharp corners, each smooth bend
// rounded off. A closed chain that starts on a smooth bend starts halfway along its
// first side, so that the bend is rounded too.
void addChain(Strokes& strokes, std::vector<PixelPoint> points, bool closed) {
    if (closed) startAtCorner(points);
    std::vector<PixelPoint> drawn = pointsDrawn(points);
    std::size_t last = drawn.size() - 1;
    if (closed && drawn.front().smooth && drawn.size() > 3) {
        const PixelPoint start = towards(drawn[0], drawn[1], 0.5);
        strokes.path.moveTo({start.x, start.y});
        drawn[last] = drawn[0];
        drawn.push_back(start);
        ++last;
    } else {
        strokes.path.moveTo({drawn[0].x, drawn[0].y});
    }
    for (std::size_t i = 1; i < last; ++i)
        addBend(strokes.path, drawn[i - 1], drawn[i], drawn[i + 1]);
    // A closed chain closes, so that its start is a join like every other corner.
    if (closed)
        strokes.path.close();
    else
        strokes.path.lineTo({drawn[last].x, drawn[last].y});
}

// A loose end one cell short or less that sticks out of a bend where lines meet is a
// stroke of a character drawn a step too far (the _ over the point of a <): it goes.
// Ends where a neighbour's character joins them stay, and a + is a joint the user drew.
void pruneWhiskers(Strokes& strokes, const ArtGrid& grid, int x, int y, int width, int height) {
    // Whether a character outside the rectangle touches the point.
    auto joinedOutside = [&](Node n) {
        for (int cx = (n.first - 1) / 2; cx <= n.first / 2; ++cx)
            for (int cy = (n.second - 1) / 2; cy <= n.second / 2; ++cy) {
                const bool outside = cx < x || cy < y || cx >= x + width || cy >= y + height;
                if (outside && grid.at(cx, cy)) return true;
            }
        return false;
    };
    std::vector<std::vector<Node>> loose;
    for (const auto& [node, next] : strokes.links) {
        if (next.size() != 1 || joinedOutside(node)) continue;
        std::vector<Node> spur{node};
        Node at = *next.begin();
        int length = std::abs(node.first - at.first) + std::abs(node.second - at.second);
        while (strokes.links[at].size() == 2 && length <= 2) {
            const Node from = spur.back();
            spur.push_back(at);
            const Node on = *strokes.links[at].begin() == from ? *strokes.links[at].rbegin()
                                                               : *strokes.links[at].begin();
            length += std::abs(on.first - at.first) + std::abs(on.second - at.second);
            at = on;
        }
        if (length <= 2 && strokes.links[at].size() >= 3 && !strokes.sharp.count(at)) {
            spur.push_back(at);
            loose.push_back(spur);
        }
    }
    for (const std::vector<Node>& spur : loose)
        for (std::size_t i = 0; i + 1 < spur.size(); ++i) {
            strokes.links[spur[i]].erase(spur[i + 1]);
            strokes.links[spur[i + 1]].erase(spur[i]);
        }
    for (auto it = strokes.links.begin(); it != strokes.links.end();)
        it = it->second.empty() ? strokes.links.erase(it) : std::next(it);
}

void addChains(Strokes& strokes) {
    std::set<std::pair<Node, Node>> used;
    auto usedLink = [&](Node a, Node c) { return used.count({std::min(a, c), std::max(a, c)}); };
    auto use = [&](Node a, Node c) { used.insert({std::min(a, c), std::max(a, c)}); };
    auto pixel = [&](Node n) {
        const bool smooth = strokes.links[n].size() == 2 && !strokes.sharp.count(n);
        return PixelPoint{strokes.px(n.first / 2.0), strokes.py(n.second / 2.0), smooth,
                          strokes.kept.count(n) > 0};
    };
    auto walk = [&](Node start, Node first) {
        std::vector<PixelPoint> points{pixel(start)};
        Node prev = start, at = first;
        use(start, first);
        for (;;) {
            points.push_back(pixel(at));
            if (at == start || strokes.links[at].size() != 2) break;
            Node next{};
            bool found = false;
            for (const Node& n : strokes.links[at])
                if (n != prev && !usedLink(at, n)) {
                    next = n;
                    found = true;
                }
            if (!found) break;
            use(at, next);
            prev = at;
            at = next;
        }
        const bool closed = points.size() > 2 && at == start;
        if (closed) points.pop_back();
        addChain(strokes, points, closed);
    };
    // Open chains from their ends and branch points first, then the closed ones; a
    // chain runs on through a corner, so that the corner is a join of one line.
    for (auto& [node, next] : strokes.links)
        if (next.size() != 2)
            for (const Node& n : next)
                if (!usedLink(node, n)) walk(node, n);
    for (auto& [node, next] : strokes.links)
        for (const Node& n : next)
            if (!usedLink(node, n)) walk(node, n);
}

// How deep a wave dips for its width: a wave of ten cells swings about 5 pixels.
constexpr double kWaveDepth = 0.07;

struct Wave {
    double from, to; // in cells
};

// Each run of ~, with any + on it, is one smooth wave from the joint before it (or the
// run's start) to the joint after it (or the run's end): below its line up to the
// middle or the first +, then above, in turn at each +, so that every + stands on the
// middle line. Each part dips in proportion to its width, so the parts meet without a
// kink.
void addWaves(Strokes& strokes, const ArtGrid& grid, int x, int y, int width, int height,
              std::vector<Wave>& waves) {
    for (int line = y; line < y + height; ++line)
        for (int column = x; column < x + width; ++column) {
            if (grid.at(column, line) != '~' || grid.at(column - 1, line) == '~' ||
                (grid.at(column - 1, line) == '+' && grid.at(column - 2, line) == '~'))
                continue;
            std::vector<double> stops{
                strokes.px(jointCandidates(grid.at(column - 1, line)) ? column - 0.5 : column)};
            int end = column;
            for (;; ++end) {
                const unsigned char c = grid.at(end, line);
                if (c == '+' && grid.at(end + 1, line) == '~')
                    stops.push_back(strokes.px(end + 0.5));
                else if (c != '~')
                    break;
            }
            const double last = jointCandidates(grid.at(end, line)) ? end + 0.5 : end;
            stops.push_back(strokes.px(last));
            if (stops.size() == 2) stops.insert(stops.begin() + 1, (stops[0] + stops[1]) / 2);
            waves.push_back(
                {jointCandidates(grid.at(column - 1, line)) ? column - 0.5 : column, last});
            const double my = strokes.py(line + 0.5);
            strokes.path.moveTo({stops[0], my});
            for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
                const double span = stops[i + 1] - stops[i];
                const double dip = (i % 2 == 0 ? 1 : -1) * kWaveDepth * span;
                strokes.path.cubicTo({stops[i] + 0.36 * span, my + dip},
                                     {stops[i + 1] - 0.36 * span, my + dip}, {stops[i + 1], my});
            }
        }
}

} // namespace

ArtDrawing drawArt(const ArtGrid& grid, int x, int y, int width, int height,
                   const ArtScale& scale) {
    Strokes strokes;
    strokes.scale = scale;
    ArtDrawing drawing;
    for (int line = y; line < y + height; ++line)
        for (int column = x; column < x + width; ++column) {
            if (!grid.at(column, line)) continue;
            if (!addCharacter(strokes, Cell{grid, column, line}))
                drawing.leftOver.push_back({column, line});
        }
    pruneWhiskers(strokes, grid, x, y, width, height);
    for (const auto& [node, next] : strokes.links) {
        drawing.left = std::min(drawing.left, node.first / 2.0);
        drawing.right = std::max(drawing.right, node.first / 2.0);
    }
    auto drawShafts = [&](const std::vector<std::pair<ArtPoint, ArtPoint>>& shafts) {
        for (const auto& [from, to] : shafts) {
            strokes.path.moveTo(from);
            strokes.path.lineTo(to);
        }
    };
    drawShafts(strokes.shaftsBefore);
    addChains(strokes);
    drawShafts(strokes.shaftsAfter);
    std::vector<Wave> waves;
    addWaves(strokes, grid, x, y, width, height, waves);
    for (const Wave& wave : waves) {
        drawing.left = std::min(drawing.left, wave.from);
        drawing.right = std::max(drawing.right, wave.to);
    }
    drawing.path = strokes.path;
    drawing.heads = strokes.heads;
    return drawing;
}
