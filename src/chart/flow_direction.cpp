// The direction of the runs of line pieces. Each rule is tried only where the ones
// before it settle nothing more anywhere in the chart:
//   1. the arrows on a run, their majority (its first arrow on a tie);
//   2. at each join, what its settled runs say (once a later rule has guessed, never
//      against what a run's own end at a symbol says, rule 4): a join on a line that comes out of a
//      decision (one run flows in, or leaves a symbol, and it comes from a decision; no
//      other run ends at a symbol's side, which could as well flow in) lets every other
//      run flow out; any other join is a merge, so once one run flows out the rest flow
//      in, and once all but one flow in that one flows out;
//   3. at a merge where nothing flows out yet, the run that continues towards the
//      line's target flows out: the one ending at a symbol's top, else at a side of a
//      symbol that is no decision, else at another join, where that run is the only
//      one so placed;
//   4. a run on its own: away from a symbol it leaves at its bottom (a decision also at
//      its sides), into a symbol it enters at its top;
//   5. top to bottom, then left to right.
// After each settled run, rule 2 follows it on through the joins at its ends.
#include "chart/flow_direction.h"

#include <algorithm>

namespace {

// What the end of a run at a symbol says of the flow there.
enum class Hint : unsigned char { None, Leaves, Enters, Side };

// How well a run continues towards a merge's target: its far end at a symbol's top,
// at another join or nowhere, at a side, or where a line leaves a symbol.
int targetRank(Hint h, RunEnd::Type far) {
    if (h == Hint::Enters) return 3;
    if (h == Hint::Side) return 2;
    return h == Hint::Leaves || far == RunEnd::Nowhere ? 0 : 1;
}

struct Orientation {
    FlowRuns& lines;
    const std::vector<FlowNode>& nodes;
    std::vector<FlowDoubt>& doubts;
    std::vector<char> fromDecision; // a run that carries a decision's line on
    std::vector<int> pending;       // joins to look at again
    Settled phase = Settled::Joins; // how rule 2 settles what it settles now
    int conventionFrom = 0, readingFrom = 0;

    FlowRun& run(int i) { return lines.runs[static_cast<std::size_t>(i)]; }
    const std::vector<std::pair<int, int>>& at(int j) const {
        return lines.atJoin[static_cast<std::size_t>(j)];
    }

    bool isDecision(const RunEnd& e) const {
        return e.type == RunEnd::Node &&
               nodes[static_cast<std::size_t>(e.index)].symbol == kDecisionSymbol;
    }

    Hint hint(const RunEnd& e) const {
        if (e.type != RunEnd::Node) return Hint::None;
        if (e.side == kNorth) return Hint::Enters;
        if (e.side == kSouth || isDecision(e)) return Hint::Leaves;
        return Hint::Side;
    }

    // The flow of run i at its end `end`: +1 into that end, -1 out of it, 0 not known.
    int flowAt(int i, int end) {
        const int d = run(i).direction;
        if (d == 0) return 0;
        return (d == 1) == (end == 1) ? 1 : -1;
    }

    const RunEnd& farEnd(int i, int end) { return end ? run(i).a : run(i).b; }

    void settle(int i, int direction, Settled how) {
        FlowRun& r = run(i);
        r.direction = direction;
        r.settled = how;
        r.byArrows = how == Settled::Arrows || (how == Settled::Joins && phase == Settled::Joins);
        for (const RunEnd* e : {&r.a, &r.b})
            if (e->type == RunEnd::Join) pending.push_back(e->index);
    }

    // Run i's end `end` meets a join: the run flows into it (in) or out of it.
    void settleAt(int i, int end, bool in, Settled how) {
        settle(i, in == (end == 1) ? 1 : -1, how);
    }

    void byArrows() {
        for (int i = 0; i < static_cast<int>(lines.runs.size()); ++i) {
            const FlowRun& r = run(i);
            if (r.forward && r.backward)
                doubts.push_back({FlowDoubtKind::ArrowsDisagree, r.cells.front()});
            const int d = r.forward > r.backward ? 1 : r.backward > r.forward ? -1 : 0;
            if (d) settle(i, d, Settled::Arrows);
        }
        for (int i = 0; i < static_cast<int>(lines.runs.size()); ++i) {
            const FlowRun& r = run(i);
            fromDecision[static_cast<std::size_t>(i)] =
                (isDecision(r.a) && hint(r.a) == Hint::Leaves) ||
                (isDecision(r.b) && hint(r.b) == Hint::Leaves);
        }
    }

    // Rule 2 at join j; true when it settled a run.
    bool joinRule(int j) {
        int in = 0, out = 0, unknown = 0, inIsh = 0, decisionIn = -1, sides = 0;
        for (auto [i, end] : at(j)) {
            const int f = flowAt(i, end);
            const Hint h = hint(farEnd(i, end));
            in += f > 0;
            out += f < 0;
            unknown += f == 0;
            sides += f == 0 && h == Hint::Side;
            if (f > 0 || (f == 0 && h == Hint::Leaves)) {
                ++inIsh;
                if (fromDecision[static_cast<std::size_t>(i)]) decisionIn = i;
            }
        }
        if (!unknown) return false;
        const int size = static_cast<int>(at(j).size());
        // A run that ends at a symbol's side may as well flow in: then it is a merge.
        const bool branch = inIsh == 1 && decisionIn >= 0 && sides == 0;
        bool settled = false;
        for (auto [i, end] : at(j)) {
            if (flowAt(i, end) != 0) continue;
            bool flowsIn;
            if (branch)
                flowsIn = i == decisionIn;
            else if (out > 0 || in == size - 1)
                flowsIn = out > 0;
            else
                return false;
            // Once a guess has been made, what follows from it never overrides what a
            // run's own end says.
            const Hint h = hint(farEnd(i, end));
            if (phase != Settled::Joins &&
                ((flowsIn && h == Hint::Enters) || (!flowsIn && h == Hint::Leaves)))
                continue;
            settleAt(i, end, flowsIn, phase);
            if (branch) fromDecision[static_cast<std::size_t>(i)] = 1;
            settled = true;
        }
        return settled;
    }

    void followJoins() {
        while (!pending.empty()) {
            const int j = pending.back();
            pending.pop_back();
            joinRule(j);
        }
    }

    // Rule 3 at join j, a merge nothing flows out of yet; true when it settled its runs.
    bool mergeRule(int j) {
        int best = -1, bestRank = -1, ties = 0;
        for (auto [i, end] : at(j)) {
            const int f = flowAt(i, end);
            if (f < 0) return false;
            if (f > 0) continue;
            const RunEnd& far = farEnd(i, end);
            const int rank = targetRank(hint(far), far.type);
            if (rank > bestRank) {
                best = i;
                bestRank = rank;
                ties = 0;
            } else if (rank == bestRank) {
                ++ties;
            }
        }
        if (best < 0 || ties || bestRank == 0) return false;
        for (auto [i, end] : at(j))
            if (flowAt(i, end) == 0) settleAt(i, end, i != best, Settled::Merge);
        return true;
    }

    // What rule 4 says of run i: +1 from a to b, -1 back, 0 nothing; `disagree` when its
    // ends say both.
    int convention(int i, bool& disagree) const {
        const FlowRun& r = lines.runs[static_cast<std::size_t>(i)];
        auto vote = [this](const RunEnd& e, int away) {
            const Hint h = hint(e);
            return h == Hint::Leaves ? away : h == Hint::Enters ? -away : 0;
        };
        const int a = vote(r.a, 1), b = vote(r.b, -1);
        disagree = a && b && a != b;
        return disagree ? 0 : a ? a : b;
    }

    // One run settled by the first of rules 3 to 5 that settles any; false when every
    // run is settled. A run rule 4 cannot settle never can, so its scan goes on where it
    // stopped.
    bool settleOneMore() {
        phase = Settled::Merge;
        for (int j = 0; j < static_cast<int>(lines.joins.size()); ++j)
            if (mergeRule(j)) return true;
        const int runs = static_cast<int>(lines.runs.size());
        for (; conventionFrom < runs; ++conventionFrom) {
            bool disagree = false;
            const int d = run(conventionFrom).direction ? 0 : convention(conventionFrom, disagree);
            if (d) {
                settle(conventionFrom, d, Settled::Convention);
                return true;
            }
        }
        for (; readingFrom < runs; ++readingFrom) {
            const FlowRun& r = run(readingFrom);
            if (r.direction) continue;
            settle(readingFrom, readsBefore(r.b.cell, r.a.cell) ? -1 : 1, Settled::Reading);
            return true;
        }
        return false;
    }

    void noteRunDoubts() {
        for (int i = 0; i < static_cast<int>(lines.runs.size()); ++i) {
            const FlowRun& r = run(i);
            bool disagree = false;
            convention(i, disagree);
            if (r.settled == Settled::Reading && disagree)
                doubts.push_back(
                    {FlowDoubtKind::EndsDisagree, r.cells.empty() ? r.a.cell : r.cells[0]});
        }
    }

    void noteJoinDoubts() {
        for (int j = 0; j < static_cast<int>(lines.joins.size()); ++j) {
            int in = 0, out = 0, decisionIn = 0;
            bool guessed = false;
            for (auto [i, end] : at(j)) {
                const bool flowsIn = flowAt(i, end) > 0;
                in += flowsIn;
                out += !flowsIn;
                decisionIn += flowsIn && fromDecision[static_cast<std::size_t>(i)];
                guessed = guessed || run(i).settled == Settled::Reading;
            }
            const FlowCell cell = lines.joins[static_cast<std::size_t>(j)];
            if (!in || !out)
                doubts.push_back({FlowDoubtKind::JoinOneWay, cell});
            else if (out > 1 && !(in == 1 && decisionIn == 1))
                doubts.push_back({FlowDoubtKind::BranchWithoutDecision, cell});
            else if (guessed)
                doubts.push_back({FlowDoubtKind::JoinUnsettled, cell});
        }
    }
};

} // namespace

void orientRuns(FlowRuns& lines, const std::vector<FlowNode>& nodes,
                std::vector<FlowDoubt>& doubts) {
    Orientation o{lines, nodes, doubts, std::vector<char>(lines.runs.size(), 0), {}};
    o.byArrows();
    for (int j = 0; j < static_cast<int>(lines.joins.size()); ++j)
        o.pending.push_back(j);
    do
        o.followJoins();
    while (o.settleOneMore());
    o.noteRunDoubts();
    o.noteJoinDoubts();
}
