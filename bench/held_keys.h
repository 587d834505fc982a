#pragma once
// A key held down: its presses at the rate of a keyboard's auto-repeat, each answered
// (or not) before the next comes; and the same over a slow serial link, where the
// program cannot keep up and the screen falls behind.

#include "bench_support.h"

#include <string>
#include <vector>

inline constexpr double kRepeatPerSecond = 30;

struct HeldKey {
    std::string program, name;
    bool measured = false;
    int presses = 0;
    std::size_t bytes = 0;
    int cells = 0;                // changed cells, summed over the presses
    std::size_t ideal = 0;        // the fewest bytes of each press's change, summed
    std::vector<double> answerMs; // from each press to the last byte of its answer
    double settleMs = NAN;        // from the first press until the screen settled
};

// Presses keys[0], keys[1], ... in turn at perSecond a second. With eachPress, every
// press is held to the fewest bytes its own change needs (the screen read before the
// next press); without, only the bytes and the time until the screen settles count.
HeldKey holdKeys(PtySession& session, const std::string& program, const std::string& name,
                 const std::vector<std::string>& keys, double perSecond, bool eachPress);

// n presses of one key; of two in turn, `each` of one then of the other, so that every
// press moves the view where one key alone would reach the end.
std::vector<std::string> pressesOf(const std::string& key, int n);
std::vector<std::string> backAndForth(const std::string& forth, const std::string& back, int each,
                                      int n);

// The environment that puts a link of baud between a program and its terminal (the
// slow_link library beside this program, loaded into it).
std::vector<std::string> slowLinkEnvironment(long baud);
