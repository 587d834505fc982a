/*
 * Times the program in small and very large directories, driving it through a pseudo-terminal and
 * collecting one Timing row per state and directory. makeDirectories must have filled the
 * directories first; directoryStates then runs the groups of rows one after another, while the
 * autosave sessions inside their group run in parallel threads. Most rows take the time from a
 * typed key to the last output of its answer, so the quiet period that settle waits out is not
 * counted. Rows that concern a file also use a FileWatch to learn when it was put in place. A
 * sample whose expected text or file does not turn up is left out, so a row may hold fewer samples
 * than runs.
 */
#include "directory_states.h"

#include "file_watch.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

// The row names spell this number out as 100,000, so they must change along with it.
constexpr int kFiles = 100000;

Timing timing(const std::string& name, double target = 0) {
    Timing t;
    t.name = name;
    t.target = target;
    return t;
}

// Each row's directory: the small one for scale, the large ones held to the target.
struct Place {
    // The text in what ends the row's name, and large decides whether the row has a target.
    std::string dir, what;
    bool large;
};

std::vector<Place> smallAndCharts(const BenchDirectories& d) {
    return {{d.small, "in a directory of the chart alone", false},
            {d.charts, "among 100,000 charts", true}};
}

// A target of 0 means none, so the small directory's times are reported for comparison only.
double targetFor(const Place& p) {
    return p.large ? kTargetKeyWaitMs : 0;
}

// The chart's name on the bottom line comes with the drawn chart.
bool chartDrawn(PtySession& session) {
    // Seeing the name is not enough, since more of the screen may still be on its way; settling
    // makes lastOutput the end of the drawing.
    if (!session.waitFor("FULL.FLW", kLimit)) return false;
    session.settle(kQuiet, kLimit);
    return true;
}

void leave(PtySession& session) {
    session.type(keys::AltX);
    session.finish(kLimit);
}

// The key that dismisses the title: typed before the title appears (as the program
// starts), as it appears (while the directory's names are read), or after a wait.
enum class TitleKey { Before, AsItAppears, AfterAWait };

Timing titleKey(const std::string& quillow, const Place& p, TitleKey when, int runs) {
    // Indexed by the value of TitleKey, so the texts must stay in the order of its enumerators.
    static const char* const how[] = {"key typed before the title appears",
                                      "key typed as the title appears",
                                      "key at the title after a wait"};
    Timing t =
        timing(std::string(how[int(when)]) + ", until the chart is drawn, " + p.what, targetFor(p));
    for (int i = 0; i < runs; ++i) {
        // A new process for every sample, because the title belongs to the start of the program.
        PtySession session({{quillow, "FULL.FLW"}, p.dir, {}});
        Clock::time_point sent;
        if (when == TitleKey::Before) {
            // Typed without waiting for any output, so the key is in the terminal's input while
            // the program is still starting; this sample therefore includes the rest of the
            // startup.
            sent = session.type(" ");
        } else {
            if (!session.ok() || !session.waitFor("Press any key", kLimit)) continue;
            if (when == TitleKey::AfterAWait) session.settle(kQuiet, kLimit);
            sent = session.type(" ");
        }
        if (!chartDrawn(session)) continue;
        // Ends at the last output, not at the present moment, which is later by the quiet period
        // chartDrawn waited for.
        t.ms.push_back(msBetween(sent, session.lastOutput()));
        leave(session);
    }
    return t;
}

// A key whose answer puts a file in place (F2; F5 and a new name): until it is there,
// or until the screen's answer ends, if that comes later.
Timing untilPlaced(const std::string& quillow, const Place& p, const std::string& what, bool saveAs,
                   int runs) {
    Timing t = timing(what + " until the file is in place, " + p.what, targetFor(p));
    PtySession session({{quillow, "FULL.FLW"}, p.dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return t;
    press(session, " ");
    // Watching starts only after the title is dismissed, so files written during the start are not
    // noted.
    FileWatch watch(p.dir);
    for (int i = 0; i < runs; ++i) {
        const std::string name = saveAs ? "AS" + std::to_string(i) : "FULL";
        // The new name is typed and answered before the clock starts; only Enter is timed.
        if (saveAs) press(session, keys::F5 + name);
        // F2 puts the same FULL.FLW in place in every round, so an event left over from the round
        // before would end the next wait at once.
        watch.clear();
        Clock::time_point placed;
        const Clock::time_point sent = session.type(saveAs ? keys::Enter : keys::F2);
        if (!watch.waitFor(name + ".FLW", kLimit, placed)) continue;
        session.settle(kQuiet, kLimit);
        // The later of the two ends counts: with the file in place after 3 ms and the last output
        // after 4 ms, the sample is 4 ms.
        t.ms.push_back(msBetween(sent, std::max(placed, session.lastOutput())));
    }
    leave(session);
    // Takes the new charts away again so that later rows find the directory as it was. A name that
    // was not saved does no harm, as remove just returns false for a missing file.
    for (int i = 0; saveAs && i < runs; ++i)
        std::filesystem::remove(p.dir + "/AS" + std::to_string(i) + ".FLW");
    return t;
}

Timing pickerIn(const std::string& quillow, const Place& p, int runs) {
    Timing t = timing("F3 until the list is drawn, " + p.what, targetFor(p));
    // Started without a chart, so the directory need not hold FULL.FLW; the listed one does not.
    PtySession session({{quillow}, p.dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return t;
    press(session, " ");
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point sent = session.type(keys::F3);
        session.settle(kQuiet, kLimit);
        t.ms.push_back(msBetween(sent, session.lastOutput()));
        // Closes the list, so that the next F3 opens it anew.
        press(session, keys::Esc);
    }
    leave(session);
    return t;
}

// When the output after offset came to hold text: the arrival of the piece that ended it.
std::optional<Clock::time_point> firstHolding(const PtySession& session, std::size_t offset,
                                              const std::string& text) {
    // The position found counts from offset, while the chunk ends count from the start of the
    // session, hence the sum below. With offset 1000 and "Load" found at 40, the text ends at
    // 1044; of chunks ending at 1030 and 1100, the second one's arrival is returned.
    const std::size_t at = session.receivedSince(offset).find(text);
    if (at == std::string::npos) return std::nullopt;
    for (const auto& [end, when] : session.chunksAfter(offset))
        if (end >= offset + at + text.size()) return when;
    return std::nullopt;
}

// F6 into the large directory and back, from the small one: Enter on the path until the
// bottom line shows the new directory; and F3 at once after arriving among 100,000
// charts, before their names have been read in the pauses between keys.
std::vector<Timing> changeDirectory(const std::string& quillow, const BenchDirectories& d,
                                    int runs) {
    const std::string what = "new path (F6, the path, Enter) until the bottom line shows it, ";
    // The order matters: the code below fills these rows by index, 0 and 1 for the two changes of
    // directory, 2 for the list first drawn and 3 for the list filled in.
    std::vector<Timing> t = {timing(what + "into a directory of the chart alone"),
                             timing(what + "into a directory of 100,000 charts", kTargetKeyWaitMs),
                             timing("F3 at once after F6 into a directory of 100,000 charts, "
                                    "until the list is drawn",
                                    kTargetKeyWaitMs),
                             timing("F3 at once after F6 into a directory of 100,000 charts, "
                                    "until the list is filled in (the rest of the names read "
                                    "between keys)")};
    t[2].note = "the list shows the charts read so far and fills in between keys";
    const std::string smallName = std::filesystem::path(d.small).filename();
    const std::string chartsName = std::filesystem::path(d.charts).filename();
    for (int i = 0; i < runs; ++i) {
        PtySession session({{quillow}, d.small, {}});
        if (!session.ok() || !session.waitFor("Press any key", kLimit)) continue;
        press(session, " ");
        // The large directory comes first because the session starts in the small one; the second
        // pass then leads back.
        for (const auto& [to, row] : {std::pair{chartsName, 1}, std::pair{smallName, 0}}) {
            press(session, keys::F6 + "../" + to);
            // Taken after the path was typed and answered, so the directory's name in that earlier
            // output cannot pass for the new bottom line.
            const std::size_t offset = session.received();
            const Clock::time_point sent = session.type(keys::Enter);
            session.settle(kQuiet, kLimit);
            if (session.receivedSince(offset).find(to) == std::string::npos) continue;
            t[std::size_t(row)].ms.push_back(msBetween(sent, session.lastOutput()));
        }
        // Into the large directory again, in a new run, and F3 straight after.
        leave(session);
        // The first session has already been in the large directory; a new process has not read
        // any of its names.
        PtySession again({{quillow}, d.small, {}});
        if (!again.ok() || !again.waitFor("Press any key", kLimit)) continue;
        press(again, " ");
        press(again, keys::F6 + "../" + chartsName);
        const std::size_t offset = again.received();
        again.type(keys::Enter);
        // Polls for the name instead of settling: a quiet period here would give the program time
        // to read the names, and F3 would no longer come at once.
        if (!waitForAfter(again, offset, chartsName, kLimit)) continue;
        // A fresh offset, so that only output after F3 is searched for the list.
        const std::size_t before = again.received();
        const Clock::time_point sent = again.type(keys::F3);
        again.settle(kQuiet, kLimit);
        // "Load" marks the list as drawn, and the arrival of its last byte ends row 2. Row 3 runs
        // on to the last output, when the names read afterwards have been filled in.
        if (const auto drawn = firstHolding(again, before, "Load"))
            t[2].ms.push_back(msBetween(sent, *drawn));
        t[3].ms.push_back(msBetween(sent, again.lastOutput()));
        leave(again);
    }
    return t;
}

// One session of the autosave rows: its directory, and whether another program changes
// that directory between the change and the autosave.
struct AutosaveSession {
    // took holds how long after the 30 s the file was in place, wait the longest answer to a key
    // around that moment; both get one value per successful sample.
    Place place;
    bool outside;
    Timing took, wait;
};

// A key typed every millisecond while the autosave is due (marker steps, which change
// nothing): the longest any of them waited for its answer's first byte.
double longestWaitWhileDue(PtySession& session, FileWatch& watch, Clock::time_point due,
                           Clock::time_point& placed) {
    // Starts a little early so that keys are already being typed when the autosave begins. The
    // time due is counted from the change, so the wait before this is nearly the whole 30 s.
    std::this_thread::sleep_until(due - 30ms);
    std::vector<std::pair<std::size_t, Clock::time_point>> probes;
    bool done = false;
    // The latest end, if no file appears. Once it does, typing goes on for at most 20 ms more, to
    // catch keys held up by the end of the save.
    Clock::time_point end = due + 1500ms;
    for (int i = 0; Clock::now() < end; ++i) {
        // Right and Left alternate, so the marker moves back and forth and does not run to an edge
        // where a key might bring no output.
        probes.emplace_back(session.received(), session.type(i % 2 ? keys::Left : keys::Right));
        std::this_thread::sleep_for(1ms);
        // Asks without blocking, since waiting for the file here would stop the typing.
        if (!done && watch.happened("FULL.SAV", placed)) {
            done = true;
            end = std::min(end, placed + 20ms);
        }
    }
    session.settle(kQuiet, kLimit);
    // NAN tells the caller to drop the sample: without an autosave the waits say nothing.
    if (!done) return NAN;
    const auto chunks = session.chunksAfter(probes.front().first);
    double longest = 0;
    // A key's answer is taken to be the first chunk that ends beyond its offset and did not arrive
    // before it was sent. A key at offset 500 sent at 10 ms, with a chunk ending at 512 that
    // arrives at 13 ms, waited 3 ms. When several keys were held up and one chunk answers them
    // all, the earliest key gives the longest wait.
    for (const auto& [offset, sent] : probes)
        for (const auto& [chunkEnd, arrived] : chunks)
            if (chunkEnd > offset && arrived >= sent) {
                longest = std::max(longest, msBetween(sent, arrived));
                break;
            }
    return longest;
}

// Runs on a thread of its own and adds only to its own AutosaveSession. One process serves all the
// samples, each taking about 30 s.
void autosaveSamples(const std::string& quillow, AutosaveSession& a, int samples) {
    PtySession session({{quillow, "FULL.FLW"}, a.place.dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return;
    session.settle(kQuiet, kLimit);
    press(session, " ");
    FileWatch watch(a.place.dir);
    for (int i = 0; i < samples; ++i) {
        // Done before the change, so that the previous sample's FULL.SAV is forgotten and the new
        // one cannot be missed.
        watch.clear();
        // A row deleted, then one inserted: each a change the recovery file does not hold.
        const Clock::time_point sent = session.type((i % 2 ? keys::AltI : keys::AltD) + "r");
        if (a.outside) {
            // Puts the outside change well inside the 30 s, after the key and before the probing
            // starts.
            std::this_thread::sleep_for(10s);
            // The file is made and removed again, which changes the directory but leaves its
            // contents as they were. The watch notes this file too, but it is passed over since
            // its name is not FULL.SAV.
            writeFile(a.place.dir + "/OUTSIDE.TXT", "another program's");
            std::filesystem::remove(a.place.dir + "/OUTSIDE.TXT");
        }
        Clock::time_point placed;
        const double longest = longestWaitWhileDue(session, watch, sent + 30s, placed);
        if (std::isnan(longest)) continue;
        a.wait.ms.push_back(longest);
        // Only the part beyond the 30 s is kept: a file in place 30,012 ms after the change gives
        // 12.
        a.took.ms.push_back(msBetween(sent, placed) - 30000);
    }
    session.type(keys::AltX + "n");
    session.finish(kLimit);
}

// The four sessions run side by side, each a change and its autosave per sample.
std::vector<Timing> autosaves(const std::string& quillow, const BenchDirectories& d, int samples) {
    // Filled completely before the first thread starts, because the threads hold references to the
    // elements and a growing vector would move them.
    std::vector<AutosaveSession> sessions;
    for (const bool outside : {false, true})
        for (const Place& p : smallAndCharts(d)) {
            const std::string when = outside ? ", another program having changed the directory"
                                             : ", nothing else touching the directory";
            sessions.push_back(
                {p, outside,
                 timing("autosave beyond its 30 s after a change, until the file is in place, " +
                        p.what + when),
                 timing("longest wait of a key typed while the autosave is due, " + p.what + when,
                        targetFor(p))});
        }
    std::vector<std::thread> running;
    // The session is captured by reference so that its samples outlive the thread; a is the loop's
    // reference, so each thread gets a different element.
    for (AutosaveSession& a : sessions)
        running.emplace_back([&quillow, &a, samples] { autosaveSamples(quillow, a, samples); });
    // All threads must have ended before the samples are read below, as nothing else guards them.
    for (std::thread& r : running)
        r.join();
    std::vector<Timing> t;
    // All the times of the file come first, then all the waits, each in the order of the sessions.
    for (const AutosaveSession& a : sessions)
        t.push_back(a.took);
    for (const AutosaveSession& a : sessions)
        t.push_back(a.wait);
    return t;
}

} // namespace

BenchDirectories makeDirectories(const std::string& parent, const std::string& chart) {
    BenchDirectories d{parent, parent + "/small", parent + "/listed", parent + "/charts",
                       parent + "/others"};
    for (const std::string* dir : {&d.small, &d.listed, &d.charts, &d.others})
        std::filesystem::create_directory(*dir);
    const std::string full = readWholeFile(chart);
    // Room enough for the 13 characters of a name such as /C0000042.FLW and its end.
    char name[24];
    for (int i = 0; i < kFiles; ++i) {
        std::snprintf(name, sizeof name, "/C%07d.FLW", i);
        writeFile(d.charts + name, "");
        // Only the first 99 go here, and this directory gets no FULL.FLW below, so it holds
        // exactly 99 charts.
        if (i < 99) writeFile(d.listed + name, "");
        std::snprintf(name, sizeof name, "/D%07d.DAT", i);
        writeFile(d.others + name, "");
    }
    // Written after the empty files, so the large directories hold one file more than kFiles.
    for (const std::string* dir : {&d.small, &d.charts, &d.others})
        writeFile(*dir + "/FULL.FLW", full);
    return d;
}

std::vector<Timing> directoryStates(const std::string& quillow, const BenchDirectories& d, int runs,
                                    int autosaveSamples) {
    std::vector<Timing> t;
    for (const TitleKey when : {TitleKey::Before, TitleKey::AsItAppears, TitleKey::AfterAWait})
        for (const Place& p : smallAndCharts(d))
            t.push_back(titleKey(quillow, p, when, runs));
    // By far the longest group: about 30 s a sample, though the four sessions share that time by
    // running together.
    for (const Timing& a : autosaves(quillow, d, autosaveSamples))
        t.push_back(a);
    for (const Place& p : smallAndCharts(d))
        t.push_back(untilPlaced(quillow, p, "save a full chart (F2)", false, runs));
    for (const Place& p : smallAndCharts(d))
        t.push_back(untilPlaced(quillow, p, "save as (F5, a new name, Enter)", true, runs));
    for (const Place& p : {Place{d.listed, "in a directory of the 99 charts it shows", false},
                           Place{d.charts, "among 100,000 charts", true},
                           Place{d.others, "among 100,000 files that are not charts", true}})
        t.push_back(pickerIn(quillow, p, runs));
    for (const Timing& c : changeDirectory(quillow, d, runs))
        t.push_back(c);
    return t;
}
