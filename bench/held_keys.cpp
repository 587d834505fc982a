/*
 * Types a list of keys at a fixed rate, as a held key repeats, and gathers what the program sent
 * and how long it took to catch up. With eachPress, the screen is also compared between presses,
 * which adds up the ideal bytes and notes each answer's time.
 */
#include "held_keys.h"

#include <filesystem>
#include <thread>

namespace {

// When press i's answer ended: the last output that arrived before the next press
// (or, for the last, at all) after what came before it.
double answerMs(PtySession& session, std::size_t offset, Clock::time_point sent,
                Clock::time_point next) {
    // Stays NAN when nothing arrived before the next press; the caller then leaves that press out
    // of the times.
    double ms = NAN;
    for (const auto& [end, arrived] : session.chunksAfter(offset))
        if (arrived < next) ms = msBetween(sent, arrived);
    return ms;
}

} // namespace

HeldKey holdKeys(PtySession& session, const std::string& program, const std::string& name,
                 const std::vector<std::string>& keys, double perSecond, bool eachPress) {
    HeldKey h;
    h.program = program;
    h.name = name;
    const auto interval = std::chrono::duration<double>(1.0 / perSecond);
    const std::size_t start = session.received();
    Snapshot before = session.screen();
    const Clock::time_point first = Clock::now();
    std::size_t offset = 0;
    Clock::time_point sent;
    for (std::size_t i = 0; i <= keys.size(); ++i) {
        // Counted from the first press, not the previous one, so delays do not add up: at 20 a
        // second, press 3 is due 150 ms after the start.
        const Clock::time_point at =
            first + std::chrono::duration_cast<Clock::duration>(interval * double(i));
        // The extra round after the last key only measures that key's answer, once the output has
        // settled.
        if (i == keys.size()) session.settle(kQuiet, 5min);
        std::this_thread::sleep_until(at);
        if (i > 0 && eachPress) {
            const Snapshot after = session.screen();
            const ScreenChange change = idealChange(before, after);
            h.cells += change.cells;
            h.ideal += change.ideal;
            before = after;
            const double ms =
                answerMs(session, offset, sent, i == keys.size() ? Clock::time_point::max() : at);
            if (!std::isnan(ms)) h.answerMs.push_back(ms);
        }
        if (i == keys.size()) break;
        offset = session.received();
        sent = session.type(keys[i]);
    }
    h.settleMs = msBetween(first, session.lastOutput());
    h.bytes = session.received() - start;
    h.presses = int(keys.size());
    h.measured = true;
    return h;
}

std::vector<std::string> pressesOf(const std::string& key, int n) {
    return std::vector<std::string>(std::size_t(n), key);
}

std::vector<std::string> backAndForth(const std::string& forth, const std::string& back, int each,
                                      int n) {
    std::vector<std::string> keys;
    // With each at 3, presses 0 to 2 go forth and 3 to 5 back; each must not be 0.
    for (int i = 0; i < n; ++i)
        keys.push_back(i / each % 2 == 0 ? forth : back);
    return keys;
}

std::vector<std::string> slowLinkEnvironment(long baud) {
    // The library is looked for beside the running benchmark, whatever the current directory.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    return {"LD_PRELOAD=" + self + "/libslow_link.so",
            "QUILLOW_BENCH_BAUD=" + std::to_string(baud)};
}
