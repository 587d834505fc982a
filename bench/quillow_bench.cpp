// Runs the built program on a pseudo-terminal of 80 x 25 through a scripted session and
// reports, for each step, the bytes it sent to the terminal against the cells that
// changed and the fewest bytes those cells need; then the times users wait for
// start-up, load, save and print, and the peak memory. The editors a user would
// compare with run on the same terminal for a cursor step and a full-screen redraw.
//
//   quillow_bench PATH/TO/quillow [RUNS]
//
// The report goes to standard output as Markdown; the exit status is 3 when a target
// is missed.

#include "file_watch.h"
#include "ideal_bytes.h"
#include "pty_session.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr auto kQuiet = 150ms; // longer than the program's 50 ms wait for a lone Esc
constexpr auto kLimit = 10s;

constexpr int kTargetMarkerBytes = 48;
constexpr double kTargetRatio = 1.05;
constexpr double kTargetScrollRatio = 1.2; // against the ideal with a scroll region
constexpr int kTargetTitleBytes = 600;
constexpr double kTargetStartMs = 10;
constexpr double kTargetFileMs = 5;
constexpr long kTargetMemoryKb = 6 * 1024;
constexpr double kTargetImportMs = 250;
constexpr long kTargetUndoMemoryKb = 8 * 1024;
constexpr double kTargetBigDirectory = 1.5; // x the time in a small directory

// Keys as an xterm sends them.
namespace keys {
const std::string Right = "\x1b[C", Down = "\x1b[B", PgDn = "\x1b[6~", Home = "\x1b[H";
const std::string Up = "\x1b[A", AltT = "\x1bt", AltJ = "\x1bj",
                  AltD = "\x1b"
                         "d",
                  AltI = "\x1bi";
const std::string AltU = "\x1bu";
const std::string CtrlEnd = "\x1b[1;5F", CtrlHome = "\x1b[1;5H";
const std::string F1 = "\x1bOP", F2 = "\x1bOQ", F3 = "\x1bOR", F4 = "\x1bOS";
const std::string F5 = "\x1b[15~", F8 = "\x1b[19~", F10 = "\x1b[21~";
const std::string Esc = "\x1b", Enter = "\r", AltG = "\x1bg", AltP = "\x1bp", AltX = "\x1bx";
} // namespace keys

struct Step {
    std::string program, name;
    bool measured = false;
    std::size_t bytes = 0;
    ScreenChange change;
    // The target: at most this many bytes, or else at most kTargetRatio x the ideal.
    int maxBytes = 0;
    double ratio = kTargetRatio;
    bool targeted = true; // held to a target
};

struct Timing {
    std::string name;
    std::vector<double> ms;
    double target = 0;
};

double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
double maximum(const std::vector<double>& v) {
    return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}
double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

Step named(const std::string& program, const std::string& name) {
    Step s;
    s.program = program;
    s.name = name;
    return s;
}

bool met(const Step& s) {
    if (!s.measured) return true;
    if (s.maxBytes) return s.bytes <= std::size_t(s.maxBytes);
    return double(s.bytes) <= s.ratio * double(s.change.ideal);
}

// With QUILLOW_BENCH_SHOW set, each step's bytes go to standard error, escaped.
void showBytes(const std::string& title, const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            text += "\\e";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        } else {
            text += char(c);
        }
    }
    std::fprintf(stderr, "%s (%zu bytes):\n%s\n\n", title.c_str(), bytes.size(), text.c_str());
}

// Types keys and waits for the program to finish answering them: what it sent.
Step measure(PtySession& session, const std::string& program, const std::string& name,
             const std::string& keys, Snapshot* screenBefore = nullptr) {
    Step s = named(program, name);
    const Snapshot before = session.screen();
    if (screenBefore) *screenBefore = before;
    const std::size_t offset = session.received();
    session.type(keys);
    session.settle(kQuiet, kLimit);
    const std::string sent = session.receivedSince(offset);
    s.bytes = sent.size();
    s.change = idealChange(before, session.screen());
    s.measured = true;
    if (std::getenv("QUILLOW_BENCH_SHOW")) showBytes(program + ": " + name, sent);
    return s;
}

// A held key: 200 presses sent in one write, as typeahead over a slow link or a key's
// auto-repeat deliver them.
std::string burstOf(const std::string& key) {
    std::string keys;
    for (int i = 0; i < 200; ++i)
        keys += key;
    return keys;
}

void press(PtySession& session, const std::string& keys) {
    session.type(keys);
    session.settle(kQuiet, kLimit);
}

bool sameScreen(const Snapshot& a, const Snapshot& b) {
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        if (looksDifferent(a.cells[i], b.cells[i])) return false;
    return true;
}

std::string makeDirectory() {
    char path[] = "/tmp/quillow-bench-XXXXXX";
    return ::mkdtemp(path) ? path : "";
}

void writeFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

std::string findProgram(const std::string& name) {
    for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

// The key that places symbol s (1 to 30).
std::string symbolKey(int s) {
    static const char digits[] = "1234567890", shifted[] = "!@#$%^&*()";
    if (s <= 10) return std::string(1, digits[s - 1]);
    if (s <= 20) return std::string(1, shifted[s - 11]);
    std::string alt = "\x1b";
    alt += digits[s - 21];
    return alt;
}

// A text for a cell: words that follow no pattern, 20 to 50 characters.
std::string cellText(unsigned& seed) {
    static const char* words[] = {"check", "input", "valid", "total", "retry", "store",
                                  "print", "order", "count", "value", "next",  "open",
                                  "read",  "send",  "stop",  "loop",  "item",  "list"};
    std::string text;
    seed = seed * 1103515245u + 12345u;
    const std::size_t length = 20 + (seed >> 16) % 31;
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        text += std::string(text.empty() ? "" : " ") + words[(seed >> 16) % 18];
    }
    return text.substr(0, length);
}

// Fills all 594 cells through the program itself with symbols and texts that follow no
// pattern a scroll could reuse, and saves the chart as FULL.FLW.
bool makeFullChart(const std::string& quillow, const std::string& dir) {
    PtySession session({{quillow}, dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return false;
    press(session, " ");
    unsigned seed = 12345;
    for (int row = 0; row < 99; ++row) {
        std::string keys;
        for (int column = 0; column < 6; ++column) {
            seed = seed * 1103515245u + 12345u;
            keys += symbolKey(int(seed >> 16) % 30 + 1);
            keys += keys::AltT + cellText(seed) + keys::Enter;
            if (column < 5) keys += keys::Right;
        }
        keys += keys::Down + keys::Home;
        session.type(keys);
        session.settle(20ms, 60s);
    }
    session.settle(kQuiet, 60s);
    press(session, keys::F5);
    press(session, "FULL" + keys::Enter);
    session.type(keys::AltX);
    return session.finish(kLimit) >= 0 && fileSize(dir + "/FULL.FLW") == 594 * 128;
}

// A number from /proc/PID/FILE on the line that starts with key.
long long procNumber(pid_t pid, const char* file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
    return -1;
}

long long wakeUps(pid_t pid) {
    return procNumber(pid, "status", "voluntary_ctxt_switches:") +
           procNumber(pid, "status", "nonvoluntary_ctxt_switches:");
}

// Counts that are not times: system calls, wake-ups.
struct Count {
    std::string name;
    double value = NAN;
    std::string target; // empty: none
    bool met = true;
};

// The scroll of the view by one cell row (6 lines of the chart area, lines 1-24), held
// to its ideal with a scroll region where that is cheaper than the ideal without.
// The ideal with a scroll region over the chart area, lines 0 to bottom.
Step measureScroll(PtySession& session, const std::string& name, const std::string& key, int lines,
                   int bottom = 23) {
    Snapshot before;
    Step s = measure(session, "quillow", name, key, &before);
    const ScreenChange region = idealChangeWithScroll(before, session.screen(), 0, bottom, lines);
    if (region.ideal < s.change.ideal) s.change.ideal = region.ideal;
    s.ratio = kTargetScrollRatio;
    return s;
}

// The whole screen again once the command interpreter is done: what follows the mark
// the interpreter prints as it ends.
Step measureRedrawAfterShell(PtySession& session, const std::string& name,
                             const std::string& mark) {
    session.watchFor(mark);
    session.type(keys::F8);
    Step redraw = named("quillow", name);
    Snapshot atMark;
    std::size_t offset = 0;
    if (session.watched(atMark, offset, kLimit)) {
        session.settle(kQuiet, kLimit);
        redraw.measured = true;
        redraw.bytes = session.receivedSince(offset).size();
        redraw.change = idealChange(atMark, session.screen());
    }
    return redraw;
}

std::vector<Step> quillowSteps(const std::string& quillow, const std::string& dir,
                               std::vector<Timing>& timings, std::vector<Count>& counts,
                               long& peakKb, int runs) {
    std::vector<Step> steps;
    const std::string mark = "\x1b]2;quillow-bench-shell-done\x07";
    writeFile(dir + "/shell.sh", "#!/bin/sh\nprintf '\\033]2;quillow-bench-shell-done\\007'\n",
              0755);
    PtySession session({{quillow, "FULL.FLW"}, dir, {"COMSPEC=" + dir + "/shell.sh"}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return steps;
    session.settle(kQuiet, kLimit);
    const std::string me = "quillow";
    // The title screen on a terminal that showed nothing before.
    Step title = named(me, "title screen");
    title.measured = true;
    title.bytes = session.received();
    Snapshot blank;
    blank.cells.resize(std::size_t(kRows * kColumns));
    title.change = idealChange(blank, session.screen());
    title.maxBytes = kTargetTitleBytes;
    steps.push_back(title);
    press(session, " ");

    Step marker = measure(session, me, "marker step inside the view (Right)", keys::Right);
    marker.maxBytes = kTargetMarkerBytes;
    steps.push_back(marker);
    press(session, keys::Down);
    press(session, keys::Down);
    press(session, keys::Down);
    steps.push_back(measureScroll(session, "step that scrolls the view (Down)", keys::Down, 6));
    press(session, keys::Up);
    press(session, keys::Up);
    press(session, keys::Up);
    steps.push_back(measureScroll(session, "step that scrolls the view back (Up)", keys::Up, -6));
    for (int i = 0; i < 4; ++i)
        press(session, keys::Down);
    steps.push_back(measure(session, me, "PgDn", keys::PgDn));
    steps.push_back(measure(session, me, "Ctrl+End", keys::CtrlEnd));
    press(session, keys::CtrlHome);
    steps.push_back(measure(session, me, "help viewer opens (F1)", keys::F1));
    steps.push_back(measure(session, me, "help viewer closes (Esc)", keys::Esc));
    steps.push_back(measure(session, me, "dialog opens (Alt+G)", keys::AltG));
    steps.push_back(measure(session, me, "dialog closes (Esc)", keys::Esc));

    // The menu counts only where F10 opens one.
    const Snapshot beforeMenu = session.screen();
    Step bar = measure(session, me, "menu bar opens (F10)", keys::F10);
    if (bar.change.cells > 0) {
        steps.push_back(bar);
        steps.push_back(measure(session, me, "menu pulls down (Enter)", keys::Enter));
        steps.push_back(measure(session, me, "pull-down menu closes (Esc)", keys::Esc));
        steps.push_back(measure(session, me, "menu bar closes (Esc)", keys::Esc));
        for (int i = 0; i < 3 && !sameScreen(session.screen(), beforeMenu); ++i)
            press(session, keys::Esc);
    } else {
        steps.push_back(named(me, "menu (F10)"));
    }

    const Step redraw =
        measureRedrawAfterShell(session, "full redraw after the command interpreter (F8)", mark);
    steps.push_back(redraw);

    // Held keys from the top of the chart: at most two full redraws' bytes in all.
    for (const auto& [name, key] : {std::pair{"200 Down in one burst (held key)", keys::Down},
                                    std::pair{"200 PgDn in one burst (held key)", keys::PgDn}}) {
        press(session, keys::CtrlHome);
        Step held = measure(session, me, name, burstOf(key));
        held.maxBytes = redraw.measured ? int(2 * redraw.bytes) : 1;
        steps.push_back(held);
    }
    press(session, keys::CtrlHome);

    // The line tool down a column of an empty chart: two cells of vertical line and an
    // arrow, 18 lines one under the other.
    press(session, keys::F4);
    press(session, "1" + keys::AltJ + keys::Down + keys::Down + keys::Down);
    steps.push_back(
        measure(session, me, "line tool's vertical run (Alt+J, Down x 3, Enter)", keys::Enter));
    press(session, keys::F4);
    press(session, "n");

    // Load, after New file has emptied the chart, until the chart is drawn.
    FileWatch watch(dir);
    Timing load{"load a full chart (F3, Enter) until it is drawn", {}, kTargetFileMs};
    Timing save{"save a full chart (F2) until the file is in place", {}, kTargetFileMs};
    Timing print{"print all 99 rows to a file (Alt+P, F) until it is in place", {}, 0};
    for (int i = 0; i < runs; ++i) {
        press(session, keys::F4);
        press(session, keys::F3);
        const Clock::time_point sent = session.type(keys::Enter);
        session.settle(kQuiet, kLimit);
        load.ms.push_back(msBetween(sent, session.lastOutput()));

        watch.clear();
        Clock::time_point placed;
        const Clock::time_point saveSent = session.type(keys::F2);
        if (watch.waitFor("FULL.FLW", kLimit, placed)) {
            session.settle(kQuiet, kLimit);
            save.ms.push_back(msBetween(saveSent, std::max(placed, session.lastOutput())));
        }

        press(session, keys::AltP);
        watch.clear();
        const Clock::time_point printSent = session.type("f");
        if (watch.waitFor("FULL.ASC", kLimit, placed)) {
            session.settle(kQuiet, kLimit);
            print.ms.push_back(msBetween(printSent, std::max(placed, session.lastOutput())));
        }
    }
    if (fileSize(dir + "/FULL.ASC") != 99 * 6 * 134) print.ms.clear();

    // System calls of one save and one load of the full chart (the terminal's few
    // included), and the wake-ups a second while the program waits with nothing unsaved.
    const pid_t pid = session.pid();
    long long before = procNumber(pid, "io", "syscw:");
    press(session, keys::F2);
    counts.push_back({"write calls of a save of the full chart (F2)",
                      double(procNumber(pid, "io", "syscw:") - before), "", true});
    press(session, keys::F4);
    press(session, keys::F3);
    before = procNumber(pid, "io", "syscr:");
    press(session, keys::Enter);
    counts.push_back({"read calls of a load of the full chart (F3, Enter)",
                      double(procNumber(pid, "io", "syscr:") - before), "", true});
    std::this_thread::sleep_for(500ms);
    before = wakeUps(pid);
    std::this_thread::sleep_for(5s);
    const double idle = double(wakeUps(pid) - before) / 5;
    counts.push_back({"wake-ups a second, idle with nothing unsaved", idle, "0", idle == 0});
    timings.push_back(load);
    timings.push_back(save);
    timings.push_back(print);

    session.type(keys::AltX);
    peakKb = session.finish(kLimit);
    return steps;
}

// The same chart in a window of 160 x 50, where the screen takes the whole window: a
// marker step, the full paint after the command interpreter, and the held keys.
std::vector<Step> wholeWindowSteps(const std::string& quillow, const std::string& dir) {
    std::vector<Step> steps;
    const std::string mark = "\x1b]2;quillow-bench-shell-done\x07";
    PtySession session({{quillow, "FULL.FLW"}, dir, {"COMSPEC=" + dir + "/shell.sh"}}, 50, 160);
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return steps;
    session.settle(kQuiet, kLimit);
    press(session, " ");
    const std::string me = "quillow";
    Step marker =
        measure(session, me, "marker step inside the view (Right) at 160 x 50", keys::Right);
    marker.maxBytes = kTargetMarkerBytes;
    steps.push_back(marker);
    // Eight rows of cells show: the eighth Down scrolls the chart area, lines 1 to 49.
    for (int i = 0; i < 7; ++i)
        press(session, keys::Down);
    steps.push_back(
        measureScroll(session, "step that scrolls the view (Down) at 160 x 50", keys::Down, 6, 48));
    press(session, keys::CtrlHome);
    steps.push_back(measure(session, me, "PgDn at 160 x 50", keys::PgDn));

    const Step redraw = measureRedrawAfterShell(
        session, "full redraw after the command interpreter (F8) at 160 x 50", mark);
    steps.push_back(redraw);
    for (const auto& [name, key] :
         {std::pair{"200 Down in one burst (held key) at 160 x 50", keys::Down},
          std::pair{"200 PgDn in one burst (held key) at 160 x 50", keys::PgDn}}) {
        press(session, keys::CtrlHome);
        Step held = measure(session, me, name, burstOf(key));
        held.maxBytes = redraw.measured ? int(2 * redraw.bytes) : 1;
        steps.push_back(held);
    }
    session.type(keys::AltX);
    session.finish(kLimit);
    return steps;
}

// flow_graph_bench beside this program, with the symbol library of the build that
// `quillow` belongs to, and the arguments after that.
std::string flowGraphBench(const std::string& quillow, const std::string& mode) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string data = std::filesystem::path(quillow).parent_path() / "data";
    return self + "/flow_graph_bench " + mode + "'" + data + "' ";
}

// The flow graph of the full chart, built in-process by flow_graph_bench.
Timing flowGraph(const std::string& quillow, const std::string& dir, int runs) {
    Timing t{"build the flow graph of a full 594-cell chart (in-process)", {}, 1};
    const std::string command =
        flowGraphBench(quillow, "") + "'" + dir + "/FULL.FLW' " + std::to_string(runs * 10);
    if (FILE* out = ::popen(command.c_str(), "r")) {
        double ms = 0;
        while (std::fscanf(out, "%lf", &ms) == 1)
            t.ms.push_back(ms);
        if (::pclose(out) != 0) t.ms.clear();
    }
    return t;
}

// The flow graph of the full chart and its check, as the editor reads them after a
// command that changed the chart: the time the problem count adds to such a key.
Timing flowCheck(const std::string& quillow, const std::string& dir, int runs) {
    Timing t{"read the flow's problems of a full 594-cell chart after a change: its graph and "
             "their check (in-process)",
             {},
             1};
    const std::string command =
        flowGraphBench(quillow, "--check ") + "'" + dir + "/FULL.FLW' " + std::to_string(runs * 10);
    if (FILE* out = ::popen(command.c_str(), "r")) {
        double ms = 0;
        while (std::fscanf(out, "%lf", &ms) == 1)
            t.ms.push_back(ms);
        if (::pclose(out) != 0) t.ms.clear();
    }
    return t;
}

std::string fixed(double v, int decimals);

// One chart of bench/keys drawn twice, with the keys of the line tool and with the new
// ones, each replayed into the program in-process by key_replay.
struct KeyCount {
    int text = -1, structure = -1;
    bool edges = false;
    double msPerKey = 0;
};
struct KeyReplay {
    std::string chart;
    KeyCount before, after;
    bool met() const {
        return before.edges && after.edges && before.structure > 0 &&
               after.structure * 10 <= before.structure * 6;
    }
};

KeyCount replayKeys(const std::string& quillow, const std::string& log) {
    KeyCount count;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string data = std::filesystem::path(quillow).parent_path() / "data";
    const std::string work = makeDirectory();
    const std::string command =
        self + "/key_replay '" + quillow + "' '" + data + "' '" + work + "' '" + log + "' 2>&1";
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char name[64];
        int ok = 0;
        if (std::fscanf(out, "%63s %d %d %d %lf", name, &count.text, &count.structure, &ok,
                        &count.msPerKey) == 5)
            count.edges = ok == 1;
        count.edges &= ::pclose(out) == 0;
    }
    std::filesystem::remove_all(work);
    return count;
}

std::vector<KeyReplay> keyReplays(const std::string& quillow) {
    std::vector<KeyReplay> replays;
    for (const char* chart : {"tea", "login", "order"}) {
        const std::string logs = std::string(QUILLOW_KEY_LOGS) + "/" + chart;
        replays.push_back({chart, replayKeys(quillow, logs + "-before.keys"),
                           replayKeys(quillow, logs + "-after.keys")});
    }
    return replays;
}

void printKeyReplays(const std::vector<KeyReplay>& replays) {
    std::printf("\n## Keys per chart\n\nThree charts drawn by keys as a user who knows the line "
                "tool draws them (`bench/keys/*-before.keys`) and with place and join and the "
                "setting quick-draw (`*-after.keys`), each replayed into the program in-process "
                "(`key_replay`), the chart saved and its `--mermaid` export holding exactly "
                "the intended edges and labels. Text: the keys of the chart's own texts; "
                "structure: every other key (placing, moving, lines, text entry opened and "
                "closed, jumps). The time is the program's own per key of the replay, its "
                "reading of the flow's problems after each change included.\n\n"
                "| Chart | Edges as intended | Text keys | Structure before | Structure after | "
                "After / before | ms a key, after | Target |\n|---|---|---|---|---|---|---|---|\n");
    for (const KeyReplay& r : replays)
        std::printf("| %s | %s | %d | %d | %d | %s | %s | structure after <= 0.60 x before%s |\n",
                    r.chart.c_str(), r.before.edges && r.after.edges ? "yes" : "**no**",
                    r.after.text, r.before.structure, r.after.structure,
                    r.before.structure > 0
                        ? fixed(double(r.after.structure) / r.before.structure, 2).c_str()
                        : "n/a",
                    fixed(r.after.msPerKey, 3).c_str(), r.met() ? " met" : " **missed**");
}

// Reading a directory as the chart picker does: until it has kept 99 names of charts,
// the names only, no file opened or examined.
double readDirectoryLikeThePickerMs(const std::string& dir) {
    const Clock::time_point start = Clock::now();
    int kept = 0;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (kept < 99) {
            const dirent* e = ::readdir(d);
            if (!e) break;
            const std::size_t n = std::strlen(e->d_name);
            kept += n > 4 && ::strcasecmp(e->d_name + n - 4, ".flw") == 0;
        }
        ::closedir(d);
    }
    const double ms = msBetween(start, Clock::now());
    return kept ? ms : NAN;
}

// The key at the title until the chart named is drawn.
Timing titleKey(const std::string& quillow, const std::string& dir, const std::string& what,
                int runs) {
    Timing t{"key at the title until the chart is drawn, " + what, {}, 0};
    for (int i = 0; i < runs; ++i) {
        PtySession session({{quillow, "FULL.FLW"}, dir, {}});
        if (!session.ok() || !session.waitFor("Press any key", kLimit)) continue;
        session.settle(kQuiet, kLimit);
        const Clock::time_point sent = session.type(" ");
        // The chart's name on the bottom line comes with the drawn chart.
        if (!session.waitFor("FULL.FLW", kLimit)) continue;
        session.settle(kQuiet, kLimit);
        t.ms.push_back(msBetween(sent, session.lastOutput()));
        session.type(keys::AltX);
        session.finish(kLimit);
    }
    return t;
}

// F2 on the full chart until the file is in place.
Timing saveIn(const std::string& quillow, const std::string& dir, const std::string& what,
              int runs) {
    Timing t{"save a full chart (F2) until the file is in place, " + what, {}, 0};
    PtySession session({{quillow, "FULL.FLW"}, dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return t;
    press(session, " ");
    FileWatch watch(dir);
    for (int i = 0; i < runs; ++i) {
        watch.clear();
        Clock::time_point placed;
        const Clock::time_point sent = session.type(keys::F2);
        if (watch.waitFor("FULL.FLW", kLimit, placed)) {
            session.settle(kQuiet, kLimit);
            t.ms.push_back(msBetween(sent, std::max(placed, session.lastOutput())));
        }
    }
    session.type(keys::AltX);
    session.finish(kLimit);
    return t;
}

// The autosave: a change, and the recovery file in place; the time beyond the 30 s the
// autosave waits after a change is what it holds a key up. The two directories run side
// by side, a change in each a moment apart, so that their waits overlap.
std::pair<Timing, Timing> autosaves(const std::string& quillow, const std::string& small,
                                    const std::string& big, int runs) {
    const std::string what = "autosave beyond its 30 s after a change, until the file is in "
                             "place, ";
    std::pair<Timing, Timing> t{{what + "in a directory of the chart alone", {}, 0},
                                {what + "among 100,000 charts", {}, 0}};
    PtySession inSmall({{quillow, "FULL.FLW"}, small, {}});
    PtySession inBig({{quillow, "FULL.FLW"}, big, {}});
    for (PtySession* session : {&inSmall, &inBig}) {
        if (!session->ok() || !session->waitFor("Press any key", kLimit)) return t;
        session->settle(kQuiet, kLimit);
        press(*session, " ");
    }
    FileWatch watchSmall(small), watchBig(big);
    for (int i = 0; i < runs; ++i) {
        watchSmall.clear();
        watchBig.clear();
        const Clock::time_point sentSmall = inSmall.type(keys::AltT + "x" + keys::Enter);
        const Clock::time_point sentBig = inBig.type(keys::AltT + "x" + keys::Enter);
        // Each file is watched as it comes, the big directory's on a thread of its own.
        Clock::time_point placedSmall, placedBig;
        bool bigPlaced = false;
        std::thread bigWatch([&] { bigPlaced = watchBig.waitFor("FULL.SAV", 45s, placedBig); });
        if (watchSmall.waitFor("FULL.SAV", 45s, placedSmall))
            t.first.ms.push_back(msBetween(sentSmall, placedSmall) - 30000);
        bigWatch.join();
        if (bigPlaced) t.second.ms.push_back(msBetween(sentBig, placedBig) - 30000);
    }
    for (PtySession* session : {&inSmall, &inBig}) {
        session->type(keys::AltX + "n");
        session->finish(kLimit);
    }
    return t;
}

// F3 until the list is drawn.
Timing pickerIn(const std::string& quillow, const std::string& dir, const std::string& what,
                int runs) {
    Timing t{"F3 until the list is drawn, " + what, {}, 0};
    PtySession session({{quillow}, dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return t;
    press(session, " ");
    for (int i = 0; i < runs; ++i) {
        const Clock::time_point sent = session.type(keys::F3);
        session.settle(kQuiet, kLimit);
        t.ms.push_back(msBetween(sent, session.lastOutput()));
        press(session, keys::Esc);
    }
    session.type(keys::AltX);
    session.finish(kLimit);
    return t;
}

// Start, F2, the autosave and F3 in a directory of 100,000 charts, each beside the same
// in a small directory: the one holding only the chart, and for F3 one holding the 99
// charts the list shows. Each is held to 1.5 x its time in the small directory.
std::vector<Timing> bigDirectory(const std::string& quillow, const std::string& chart,
                                 const std::string& small, const std::string& listed,
                                 const std::string& big, int runs) {
    const std::string full = [&] {
        std::ifstream in(chart, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    for (int i = 0; i < 100000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/C%07d.FLW", i);
        writeFile(big + name, "");
        if (i < 99) writeFile(listed + name, "");
    }
    writeFile(small + "/FULL.FLW", full);
    writeFile(big + "/FULL.FLW", full);
    std::vector<Timing> t;
    auto pair = [&](Timing inSmall, Timing inBig) {
        inBig.target = kTargetBigDirectory * median(inSmall.ms);
        t.push_back(inSmall);
        t.push_back(inBig);
    };
    pair(titleKey(quillow, small, "in a directory of the chart alone", runs),
         titleKey(quillow, big, "among 100,000 charts", runs));
    pair(saveIn(quillow, small, "in a directory of the chart alone", runs),
         saveIn(quillow, big, "among 100,000 charts", runs));
    const auto [autosaveSmall, autosaveBig] = autosaves(quillow, small, big, std::min(runs, 3));
    pair(autosaveSmall, autosaveBig);
    pair(pickerIn(quillow, listed, "in a directory of the 99 charts it shows", runs),
         pickerIn(quillow, big, "among 100,000 charts", runs));
    Timing alone{
        "for scale: reading the 100,000 names until 99 charts are kept, as F3 does", {}, 0};
    for (int i = 0; i < runs; ++i)
        alone.ms.push_back(readDirectoryLikeThePickerMs(big));
    t.push_back(alone);
    return t;
}

// The undo history filled: 1,200 row deletions and insertions on the full chart, all of
// them undone, and the chart saved under another name is the chart loaded, byte for
// byte. The peak memory of that run.
Count undoFilled(const std::string& quillow, const std::string& dir, long& peakKb) {
    Count c{"1,200 row deletions and insertions of the full chart, undone: the chart as "
            "loaded (1 yes, 0 no)",
            0, "1", false};
    PtySession session({{quillow, "FULL.FLW"}, dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return c;
    press(session, " ");
    const Snapshot start = session.screen();
    for (int i = 0; i < 600; ++i) {
        session.type(keys::AltD + "r" + keys::AltI + "r");
        if (i % 20 == 19) session.settle(20ms, kLimit);
    }
    session.settle(kQuiet, 60s);
    const bool edited = !sameScreen(start, session.screen());
    for (int i = 0; i < 1200; ++i) {
        session.type(keys::AltU);
        if (i % 50 == 49) session.settle(20ms, kLimit);
    }
    session.settle(kQuiet, 60s);
    std::remove((dir + "/UNDONE.FLW").c_str());
    press(session, keys::F5);
    press(session, "UNDONE" + keys::Enter);
    session.type(keys::AltX);
    peakKb = session.finish(kLimit);
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The edits changed the chart, and undoing them all gave it back.
    const bool same = edited && fileSize(dir + "/UNDONE.FLW") == 594 * 128 &&
                      bytes(dir + "/UNDONE.FLW") == bytes(dir + "/FULL.FLW");
    c.value = same ? 1 : 0;
    c.met = same;
    return c;
}

// Exec to the title screen, in an empty directory, over several runs.
Timing startUp(const std::string& quillow, const std::string& dir, int runs) {
    Timing t{"exec to the title screen", {}, kTargetStartMs};
    for (int i = 0; i < runs; ++i) {
        PtySession session({{quillow}, dir, {}});
        Clock::time_point shown;
        if (!session.ok() || !session.waitFor("Press any key", kLimit, &shown)) continue;
        t.ms.push_back(msBetween(session.startedAt(), shown));
        session.settle(20ms, kLimit);
        session.type(" ");
        session.settle(20ms, kLimit);
        session.type(keys::AltX);
        session.finish(kLimit);
    }
    return t;
}

// A described flowchart of 40 nodes and 60 edges: ten steps of a decision, its two
// branches and their merge, each merge going on to the next step and back to its own
// decision, the last back to the first.
std::string describedFlowchart() {
    std::string text = "flowchart TD\n";
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        text += "D" + n + "{Ok " + n + "?} -->|yes| Y" + n + "[Step " + n + "]\nD" + n +
                " -->|no| N" + n + "[Mend " + n + "]\nY" + n + " --> M" + n + "[/Log " + n +
                "/]\nN" + n + " --> M" + n + "\nM" + n + " -->|again| D" + n + "\nM" + n +
                " --> D" + std::to_string((i + 1) % 10) + "\n";
    }
    return text;
}

// --import of that description, from the spawn to the exit with the chart written.
Timing importDescribed(const std::string& quillow, const std::string& dir, int runs) {
    Timing t{"--import of a description of 40 nodes and 60 edges until the chart is written",
             {},
             kTargetImportMs};
    writeFile(dir + "/steps.mmd", describedFlowchart());
    for (int i = 0; i < runs; ++i) {
        const std::string in = dir + "/steps.mmd",
                          out = dir + "/STEPS" + std::to_string(i) + ".FLW";
        std::vector<char*> argv = {const_cast<char*>(quillow.c_str()),
                                   const_cast<char*>("--import"), const_cast<char*>(in.c_str()),
                                   const_cast<char*>(out.c_str()), nullptr};
        const Clock::time_point start = Clock::now();
        pid_t pid;
        int status = 0;
        if (::posix_spawn(&pid, quillow.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            fileSize(out) <= 0)
            continue;
        t.ms.push_back(msBetween(start, Clock::now()));
    }
    return t;
}

// The flow core's work for one import, in-process: the flow graphs built and the lines
// routed (the same in every run), and the time.
struct FlowWork {
    std::string name;
    long graphBuilds = -1, lineRoutes = -1;
    std::vector<double> ms;
};

// The import of describedFlowchart() by flow_graph_bench, without the spawn and the
// chart file: the layout's own cost.
FlowWork importInProcess(const std::string& quillow, const std::string& dir, int runs) {
    FlowWork w{
        "import of a description of 40 nodes and 60 edges, laid out on the chart", -1, -1, {}};
    writeFile(dir + "/steps.mmd", describedFlowchart());
    const std::string command =
        flowGraphBench(quillow, "--import ") + "'" + dir + "/steps.mmd' " + std::to_string(runs);
    if (FILE* out = ::popen(command.c_str(), "r")) {
        double ms = 0;
        long builds = 0, routes = 0;
        while (std::fscanf(out, "%lf %ld %ld", &ms, &builds, &routes) == 3) {
            w.ms.push_back(ms);
            w.graphBuilds = builds;
            w.lineRoutes = routes;
        }
        if (::pclose(out) != 0) w.ms.clear();
    }
    return w;
}

// For scale: what the harness itself adds, with a program that prints the same words
// at once.
Timing startUpOfEcho(const std::string& dir, int runs) {
    Timing t{"for scale: exec of /bin/echo to the same words", {}, 0};
    for (int i = 0; i < runs; ++i) {
        PtySession session({{"/bin/echo", "Press any key"}, dir, {}});
        Clock::time_point shown;
        if (!session.ok() || !session.waitFor("Press any key", kLimit, &shown)) continue;
        t.ms.push_back(msBetween(session.startedAt(), shown));
        session.finish(kLimit);
    }
    return t;
}

std::string peerText() {
    static const char* words[] = {"the",  "quick", "brown", "fox",    "jumps",  "over",
                                  "lazy", "dog",   "while", "editor", "draws",  "every",
                                  "line", "of",    "text",  "on",     "screen", "again"};
    std::string text;
    for (int line = 1; line <= 300; ++line) {
        std::string l = "line " + std::to_string(line) + ":";
        for (int w = 0; l.size() < std::size_t(30 + line * 13 % 45); ++w)
            l += std::string(" ") + words[(line * 5 + w * 3) % 18];
        text += l + "\n";
    }
    return text;
}

struct Peer {
    std::string name;
    std::vector<std::string> argv;
    std::string quit;
    std::string scroll; // moves its view 6 lines down
};

// The first line a program prints for --version, its version as users see it.
std::string versionOf(const std::string& program) {
    std::string line;
    if (std::FILE* p = ::popen((program + " --version 2>/dev/null").c_str(), "r")) {
        char text[256];
        if (std::fgets(text, sizeof text, p)) line = text;
        ::pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    line.erase(0, line.find_first_not_of(" "));
    return line.empty() ? program : line;
}

std::vector<Step> peerSteps(const Peer& peer, const std::string& dir, long& peakKb) {
    std::vector<Step> steps;
    PtySession session({peer.argv, dir, {}});
    if (!session.ok()) return steps;
    session.settle(500ms, kLimit);
    Step step = measure(session, peer.name, "cursor step (Right)", keys::Right);
    step.targeted = false;
    steps.push_back(step);
    Step page = measure(session, peer.name, "full-screen redraw (PgDn)", keys::PgDn);
    page.targeted = false;
    steps.push_back(page);
    Step scroll = measure(session, peer.name, "view scrolls 6 lines", peer.scroll);
    scroll.targeted = false;
    steps.push_back(scroll);
    Step held =
        measure(session, peer.name, "200 Down in one burst (held key)", burstOf(keys::Down));
    held.targeted = false;
    steps.push_back(held);
    session.type(peer.quit);
    peakKb = session.finish(kLimit);
    return steps;
}

std::string fixed(double v, int decimals) {
    if (std::isnan(v)) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The value of the first line of a file that starts with name, after its separator.
std::string valueOf(const char* path, const std::string& name, char separator) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name, 0) != 0) continue;
        const auto at = line.find(separator);
        if (at == std::string::npos) continue;
        std::string value = line.substr(at + 1);
        value.erase(0, value.find_first_not_of(" \t\""));
        value.erase(value.find_last_not_of(" \t\"") + 1);
        return value;
    }
    return "unknown";
}

std::string machine() {
    utsname u{};
    ::uname(&u);
    std::ostringstream s;
    s << valueOf("/proc/cpuinfo", "model name", ':') << ", " << ::sysconf(_SC_NPROCESSORS_ONLN)
      << " CPUs, " << (::sysconf(_SC_PHYS_PAGES) * ::sysconf(_SC_PAGESIZE) >> 20) << " MB; "
      << u.sysname << " " << u.release << " " << u.machine << "; "
      << valueOf("/etc/os-release", "PRETTY_NAME", '=');
    return s.str();
}

std::string stepRow(const Step& s) {
    if (!s.measured) return "| " + s.program + " | " + s.name + " | n/a | | | | | |\n";
    const double perCell = s.change.cells ? double(s.bytes) / s.change.cells : NAN;
    const double ratio = s.change.ideal ? double(s.bytes) / double(s.change.ideal) : NAN;
    std::string target = !s.targeted  ? ""
                         : s.maxBytes ? "<= " + std::to_string(s.maxBytes) + " bytes"
                                      : "<= " + fixed(s.ratio, 2) + " x ideal";
    return "| " + s.program + " | " + s.name + " | " + std::to_string(s.bytes) + " | " +
           std::to_string(s.change.cells) + " | " + std::to_string(s.change.ideal) + " | " +
           fixed(ratio, 2) + " | " + fixed(perCell, 1) + " | " + target +
           (s.targeted ? (met(s) ? " met" : " **missed**") : "") + " |\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillow_bench PATH/TO/quillow [RUNS]\n");
        return 2;
    }
    char resolved[4096];
    if (!::realpath(argv[1], resolved)) {
        std::fprintf(stderr, "quillow_bench: %s: not found\n", argv[1]);
        return 2;
    }
    const std::string quillow = resolved;
    const std::string shownAs = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;

    const std::string dir = makeDirectory();
    const std::string empty = makeDirectory();
    const std::string big = makeDirectory();
    const std::string small = makeDirectory();
    const std::string listed = makeDirectory();
    // The working directories go when the benchmark ends, however it ends.
    struct Remove {
        std::vector<std::string> dirs;
        ~Remove() {
            for (const std::string& d : dirs)
                if (!d.empty()) std::filesystem::remove_all(d);
        }
    } remove{{dir, empty, big, small, listed}};
    if (dir.empty() || empty.empty() || big.empty() || small.empty() || listed.empty() ||
        !makeFullChart(quillow, dir)) {
        std::fprintf(stderr, "quillow_bench: could not make the full chart with %s\n",
                     quillow.c_str());
        return 1;
    }
    std::vector<Timing> timings;
    timings.push_back(startUp(quillow, empty, runs));
    if (::access("/bin/echo", X_OK) == 0) timings.push_back(startUpOfEcho(empty, runs));
    long peakKb = -1;
    std::vector<Count> counts;
    std::vector<Step> steps = quillowSteps(quillow, dir, timings, counts, peakKb, runs);
    long undoPeakKb = -1;
    counts.push_back(undoFilled(quillow, dir, undoPeakKb));
    for (const Timing& t : bigDirectory(quillow, dir + "/FULL.FLW", small, listed, big, runs))
        timings.push_back(t);
    for (const Step& s : wholeWindowSteps(quillow, dir))
        steps.push_back(s);
    timings.push_back(flowGraph(quillow, dir, runs));
    timings.push_back(flowCheck(quillow, dir, runs));
    const std::vector<KeyReplay> replays = keyReplays(quillow);
    timings.push_back(importDescribed(quillow, empty, runs));
    const FlowWork importWork = importInProcess(quillow, empty, runs);

    writeFile(dir + "/peer.txt", peerText());
    std::vector<Peer> peers;
    if (const std::string vim = findProgram("vim"); !vim.empty())
        peers.push_back(
            {"vim", {vim, "-u", "DEFAULTS", "-i", "NONE", "-n", "peer.txt"}, "\x1b:q!\r", "6\x05"});
    if (const std::string nano = findProgram("nano"); !nano.empty())
        peers.push_back({"nano",
                         {nano, "--ignorercfiles", "peer.txt"},
                         "\x18",
                         "\x1b[1;3B\x1b[1;3B\x1b[1;3B\x1b[1;3B\x1b[1;3B\x1b[1;3B"});
    std::vector<Step> compared;
    for (const Step& s : steps)
        if ((s.name.rfind("marker step", 0) == 0 || s.name == "PgDn" ||
             s.name == "step that scrolls the view (Down)" || s.name.rfind("200 Down", 0) == 0) &&
            s.name.find("160 x 50") == std::string::npos)
            compared.push_back(s);
    std::vector<std::pair<std::string, long>> peerMemory;
    std::string peerVersions;
    for (const Peer& p : peers)
        peerVersions += (peerVersions.empty() ? "" : "; ") + versionOf(p.argv[0]);
    for (const Peer& p : peers) {
        long kb = -1;
        for (const Step& s : peerSteps(p, dir, kb))
            compared.push_back(s);
        peerMemory.emplace_back(p.name, kb);
    }

    bool allMet = peakKb >= 0 && peakKb <= kTargetMemoryKb && undoPeakKb >= 0 &&
                  undoPeakKb <= kTargetUndoMemoryKb;
    for (const Count& c : counts)
        allMet &= c.met;
    for (const Step& s : steps)
        allMet &= met(s);
    for (const Timing& t : timings)
        allMet &= !t.ms.empty() && (!t.target || median(t.ms) < t.target);
    for (const KeyReplay& r : replays)
        allMet &= r.met();

    char date[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    std::printf("# Benchmark results\n\n");
    std::printf("Made by `bash bench/run.sh` on %s, %s.\n\n", date, machine().c_str());
    std::printf("The program is the Release build at `%s`, on a pseudo-terminal of 80 x 25 "
                "(the rows that say so: 160 x 50, where the screen takes the whole window) "
                "with TERM=xterm-256color and a UTF-8 locale, working on a chart with all 594 "
                "cells filled, each with a symbol and a text of 20 to 50 characters. Times are the "
                "median, which the target is for, and the longest "
                "of %d runs: start-up from the fork that runs the program to the title's "
                "text on the terminal, the others from the key sent to the last byte of the "
                "answer (or to the file put in place, if that comes later).\n\n",
                shownAs.c_str(), runs);
    std::printf("## Terminal output\n\n");
    std::printf("Bytes: everything the program wrote to the terminal for the keys. Changed "
                "cells: cells that look different afterwards (a blank's colour of text does "
                "not show). Ideal: the changed cells' characters in UTF-8 plus the cheapest "
                "cursor moves and colour changes that reach them in reading order, and the "
                "cursor's last move and shown/hidden change (a line feed for one line down in the "
                "same column); sequences that erase a run of cells, which the ideal does not "
                "use, can go below it. The steps that scroll the view take the lower of that "
                "ideal and the one with a scroll region: the region set, the chart area's "
                "lines moved, the region put back, then every cell that still differs.\n\n");
    std::printf("| Program | Step | Bytes | Changed cells | Ideal | Bytes / ideal | Bytes / "
                "cell | Target |\n|---|---|---|---|---|---|---|---|\n");
    for (const Step& s : steps)
        std::printf("%s", stepRow(s).c_str());
    std::printf("\n## Beside other editors\n\nThe same terminal and harness; the editors open a "
                "300-line text file (vim with its defaults.vim, nano without rc files)%s%s.\n\n",
                peerVersions.empty() ? "" : ": ", peerVersions.c_str());
    std::printf("| Program | Step | Bytes | Changed cells | Ideal | Bytes / ideal | Bytes / "
                "cell | Target |\n|---|---|---|---|---|---|---|---|\n");
    for (Step s : compared) {
        s.targeted = false;
        std::printf("%s", stepRow(s).c_str());
    }
    if (peers.empty()) std::printf("\nNo other editor is installed.\n");
    std::printf("\n### A held key over a slow link\n\nHow long the bytes of the held-key "
                "rows take to cross a serial link of 10 bits a byte: how far the screen "
                "falls behind the user.\n\n| Program | Step | Bytes | At 115,200 baud | At "
                "9,600 baud |\n|---|---|---|---|---|\n");
    for (const Step& s : compared) {
        if (s.name.rfind("200 Down", 0) != 0 || !s.measured) continue;
        std::printf("| %s | %s | %zu | %s s | %s s |\n", s.program.c_str(), s.name.c_str(), s.bytes,
                    fixed(double(s.bytes) * 10 / 115200, 2).c_str(),
                    fixed(double(s.bytes) * 10 / 9600, 2).c_str());
    }
    std::printf("\n## Times and memory\n\n| What | Median ms | Longest ms | Target |\n"
                "|---|---|---|---|\n");
    for (const Timing& t : timings) {
        const bool ok = !t.ms.empty() && median(t.ms) < t.target;
        std::printf("| %s | %s | %s | %s |\n", t.name.c_str(), fixed(median(t.ms), 2).c_str(),
                    fixed(maximum(t.ms), 2).c_str(),
                    t.target ? ("< " + fixed(t.target, t.target < 10 ? 2 : 0) + " ms" +
                                (ok ? " met" : " **missed**"))
                                   .c_str()
                             : "");
    }
    std::printf("\n| In-process | Graph builds | Line routes | Median ms | Longest ms |\n"
                "|---|---|---|---|---|\n");
    std::printf("| %s | %s | %s | %s | %s |\n", importWork.name.c_str(),
                importWork.ms.empty() ? "n/a" : std::to_string(importWork.graphBuilds).c_str(),
                importWork.ms.empty() ? "n/a" : std::to_string(importWork.lineRoutes).c_str(),
                fixed(median(importWork.ms), 2).c_str(), fixed(maximum(importWork.ms), 2).c_str());
    std::printf("\n| Count | Value | Target |\n|---|---|---|\n");
    for (const Count& c : counts)
        std::printf("| %s | %s | %s |\n", c.name.c_str(), fixed(c.value, 1).c_str(),
                    c.target.empty() ? "" : (c.target + (c.met ? " met" : " **missed**")).c_str());
    printKeyReplays(replays);
    std::printf("\n| Program | Peak memory (resident) | Target |\n|---|---|---|\n");
    std::printf("| quillow | %s MB | < 6 MB%s |\n", fixed(peakKb / 1024.0, 2).c_str(),
                peakKb >= 0 && peakKb <= kTargetMemoryKb ? " met" : " **missed**");
    std::printf("| quillow, the undo history filled by 1,200 row deletions and insertions of "
                "the full chart | %s MB | <= 8 MB%s |\n",
                fixed(undoPeakKb / 1024.0, 2).c_str(),
                undoPeakKb >= 0 && undoPeakKb <= kTargetUndoMemoryKb ? " met" : " **missed**");
    for (const auto& [name, kb] : peerMemory)
        std::printf("| %s | %s MB | |\n", name.c_str(), fixed(kb / 1024.0, 2).c_str());
    std::printf("\n%s\n", allMet ? "Every target is met." : "**Some targets are missed.**");
    return allMet ? 0 : 3;
}
