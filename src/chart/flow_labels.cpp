#include "chart/flow_labels.h"

#include "chart/cell_composition.h"

#include <algorithm>
#include <cmath>

std::string pieceLabel(const CellRecord& piece) {
    const std::string typed = typedCellText(piece);
    std::string words;
    bool blank = true;
    for (char ch : typed) {
        if (ch == ' ') {
            blank = true;
            continue;
        }
        if (blank && !words.empty()) words += ' ';
        words += ch;
        blank = false;
    }
    return words;
}

namespace {

// Where a piece's lines cross in its window: the vertical at column 11, the horizontal
// on line 3 (from 0: 10 and 2), as the port places have them.
constexpr int kAxisX = kPortPlaces[0].x, kAxisY = kPortPlaces[2].y;

// The words of each cell (wordsAt) joined in reading order, each cell once.
template <typename Words> std::string joinedLabel(std::vector<FlowCell>& cells, Words wordsAt) {
    std::sort(cells.begin(), cells.end(), readsBefore);
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    std::string label;
    for (FlowCell c : cells) {
        const std::string& words = wordsAt(c);
        if (words.empty()) continue;
        if (!label.empty()) label += ' ';
        label += words;
    }
    return label;
}

// The edges that pass one labelled piece, and the one it is given to.
struct LabelledPiece {
    FlowCell cell;
    int run = -1;  // the run it lies on, or -1 for a join
    int join = -1; // the join it is, or -1
    std::vector<int> edges;
};

struct Labeller {
    const ChartGrid& chart;
    const FlowRuns& lines;
    const std::vector<EdgeTrace>& traces;
    CellMap<int> pieceAt; // index into pieces, or -1
    std::vector<LabelledPiece> pieces;
    std::vector<std::string> words;

    // Notes that edge k passes the piece at c, which holds words.
    void pass(int k, FlowCell c, int run, int join) {
        int& at = pieceAt[c];
        if (at == -1) {
            const CellRecord* cell = cellAt(chart, c);
            std::string w = cell ? pieceLabel(*cell) : std::string();
            if (w.empty()) {
                at = -2;
                return;
            }
            at = static_cast<int>(pieces.size());
            pieces.push_back({c, run, join, {}});
            words.push_back(std::move(w));
        }
        if (at >= 0) pieces[static_cast<std::size_t>(at)].edges.push_back(k);
    }

    void findPieces() {
        pieceAt.fill(-1);
        for (int k = 0; k < static_cast<int>(traces.size()); ++k) {
            const EdgeTrace& t = traces[static_cast<std::size_t>(k)];
            for (auto [run, end] : t.runs)
                for (FlowCell c : lines.runs[static_cast<std::size_t>(run)].cells)
                    pass(k, c, run, -1);
            for (const JoinPassage& p : t.joins)
                pass(k, lines.joins[static_cast<std::size_t>(p.join)], -1, p.join);
        }
    }

    const JoinPassage* passage(int k, int join) const {
        for (const JoinPassage& p : traces[static_cast<std::size_t>(k)].joins)
            if (p.join == join) return &p;
        return nullptr;
    }

    // The side of join j that run r meets, or 0.
    Ports sideOfRun(int j, int r) const {
        for (auto [i, end] : lines.atJoin[static_cast<std::size_t>(j)])
            if (i == r) {
                const FlowRun& run = lines.runs[static_cast<std::size_t>(i)];
                return end ? run.b.side : run.a.side;
            }
        return 0;
    }

    // Keeps of `edges` those that `keep` holds for, where any does.
    template <typename Keep> static void narrow(std::vector<int>& edges, Keep keep) {
        std::vector<int> kept;
        for (int k : edges)
            if (keep(k)) kept.push_back(k);
        if (!kept.empty()) edges = kept;
    }

    // Where the text typed on the join at p stands: how many of its characters lie on
    // each side of the vertical line (west, east) and of the horizontal one (north,
    // south), and their middle.
    struct TextPlace {
        int west = 0, east = 0, north = 0, south = 0;
        double x = 0, y = 0;
    };
    TextPlace placeOfText(const LabelledPiece& p) const {
        const CellRecord& cell = *cellAt(chart, p.cell);
        CellWindow picture, shown;
        picture.show(placedPicture(cell.symbol));
        shown.show(cellText(cell));
        TextPlace t;
        int count = 0;
        for (int at = 0; at < kCellTextLength; ++at) {
            if (shown.cells[at] == ' ' || shown.cells[at] == picture.cells[at]) continue;
            const int x = at % kCellWidth, y = at / kCellWidth;
            t.west += x < kAxisX;
            t.east += x > kAxisX;
            t.north += y < kAxisY;
            t.south += y > kAxisY;
            t.x += x;
            t.y += y;
            ++count;
        }
        if (count) {
            t.x /= count;
            t.y /= count;
        }
        return t;
    }

    // The edges that go straight through the join along the line through `side`.
    void alongTheLine(std::vector<int>& edges, int join, Ports side) const {
        narrow(edges, [&](int k) {
            const JoinPassage* j = passage(k, join);
            return j && straightThrough(j->in) == straightThrough(side) &&
                   j->out == oppositeSide(j->in);
        });
    }

    // A join's text belongs to the edges of the branch it stands beside: on a tee, the
    // stem's where it stands on the stem's side of the straight line, else those going
    // straight through; on a junction, those going straight along the line it is nearer.
    void besideItsBranch(LabelledPiece& p) const {
        const Ports sides = portsOf(cellAt(chart, p.cell)->symbol);
        const TextPlace t = placeOfText(p);
        Ports stem = 0;
        for (Ports side : kSides)
            if ((sides & side) && !(sides & oppositeSide(side))) stem = side;
        if (!stem) {
            // A line of the window is about two columns high.
            const bool nearerVertical = std::abs(t.x - kAxisX) < 2 * std::abs(t.y - kAxisY);
            alongTheLine(p.edges, p.join, nearerVertical ? kNorth : kWest);
            return;
        }
        const int counts[4] = {t.north, t.south, t.west, t.east}; // by kSides
        const int onStem = counts[sideIndex(stem)];
        const int across = counts[sideIndex(oppositeSide(stem))];
        if (onStem < across) {
            alongTheLine(p.edges, p.join,
                         straightThrough(stem) == (kNorth | kSouth) ? kWest : kNorth);
            return;
        }
        narrow(p.edges, [&](int k) {
            const JoinPassage* j = passage(k, p.join);
            return j && (j->in == stem || j->out == stem);
        });
    }

    // Of the edges along a run, those that go straight on at the join it leaves, else at
    // the join it reaches.
    void straightOnFrom(LabelledPiece& p) const {
        const FlowRun& run = lines.runs[static_cast<std::size_t>(p.run)];
        const RunEnd& source = run.direction > 0 ? run.a : run.b;
        const RunEnd& target = run.direction > 0 ? run.b : run.a;
        for (const RunEnd* e : {&source, &target}) {
            if (e->type != RunEnd::Join) continue;
            const Ports side = sideOfRun(e->index, p.run);
            const bool leaving = e == &source;
            narrow(p.edges, [&](int k) {
                const JoinPassage* j = passage(k, e->index);
                return j && (leaving ? j->in : j->out) == oppositeSide(side);
            });
            if (p.edges.size() == 1) return;
        }
    }

    // The one edge the piece's text is given to, edges being in the graph's order.
    int owner(LabelledPiece& p) const {
        std::sort(p.edges.begin(), p.edges.end());
        p.edges.erase(std::unique(p.edges.begin(), p.edges.end()), p.edges.end());
        if (p.edges.size() > 1 && p.join >= 0) {
            besideItsBranch(p);
        } else if (p.edges.size() > 1) {
            straightOnFrom(p);
        }
        return p.edges.front();
    }
};

} // namespace

std::string edgeLabel(const ChartGrid& chart, const std::vector<FlowCell>& cells) {
    std::vector<FlowCell> sorted = cells;
    return joinedLabel(sorted, [&](FlowCell c) { return pieceLabel(*cellAt(chart, c)); });
}

void labelEdges(const ChartGrid& chart, const FlowRuns& runs, const std::vector<EdgeTrace>& traces,
                std::vector<FlowEdge>& edges) {
    Labeller labeller{chart, runs, traces, {}, {}, {}};
    labeller.findPieces();
    for (std::size_t p = 0; p < labeller.pieces.size(); ++p) {
        LabelledPiece& piece = labeller.pieces[p];
        edges[static_cast<std::size_t>(labeller.owner(piece))].labelCells.push_back(piece.cell);
    }
    for (FlowEdge& e : edges)
        e.label = joinedLabel(e.labelCells, [&](FlowCell c) -> const std::string& {
            return labeller.words[static_cast<std::size_t>(labeller.pieceAt[c])];
        });
}
