// Runs the built program on a pseudo-terminal of 80 x 25 (and 160 x 50) through scripted
// sessions and reports, for each step, the bytes it sent to the terminal against the
// cells that changed and the fewest bytes those cells need; keys held at a keyboard's
// repeat rate, also over slow links; the times users wait for start-up, load, save and
// print, and for each key in directories of 100,000 files; and the peak memory. The
// editors a user would compare with, vim and nano, run on the same terminal beside it.
//
//   quillow_bench PATH/TO/quillow [RUNS]
//
// The report goes to standard output as Markdown; the exit status is 3 when a target
// is missed.

#include "bench_support.h"
#include "directory_states.h"
#include "file_watch.h"
#include "held_keys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The figures the report judges quillow by. The memory limits and the number of presses are also
// written out as words in the report text and row names, so a new value here needs those strings
// changed too.
constexpr int kTargetMarkerBytes = 48;
constexpr int kTargetTitleBytes = 600;
constexpr double kTargetStartMs = 10;
constexpr double kTargetFileMs = 5;
// In kilobytes, the unit that allMet compares: 5 * 1024 = 5,120. printMemory prints the limit as
// the literal "5 MB".
constexpr long kTargetMemoryKb = 5 * 1024;
constexpr double kTargetImportMs = 250;
constexpr double kTargetRealisticImportMs = 60;
constexpr long kTargetUndoMemoryKb = 8 * 1024;
// At 30 presses a second, 200 presses last about 6.7 seconds. The names built in bursts and
// heldName say 200 in plain text.
constexpr int kHeldPresses = 200;
// The order is that of the two baud columns in the table of printLinks: heldRows pushes one result
// for each rate and the printer writes them as they come.
constexpr long kLinkBauds[] = {115200, 9600};

// A size of the terminal, and the cell rows of the chart it shows.
struct Size {
    int rows, columns;
    // One line of the screen is not part of the chart, and a row of cells takes six lines. The
    // division drops a partial row: 25 lines give 24 / 6 = 4 rows, 50 lines give 49 / 6 = 8.
    int viewRows() const { return (rows - 1) / 6; }
    // PgDn presses from the top until the chart's last row shows.
    int pagesToTheEnd() const { return (98 + viewRows() - 1) / viewRows(); }
    // Empty at the standard size, so rows measured there keep their plain names. peerRows tells
    // the two sizes apart by looking for " at " in a step's name, so the wording matters beyond
    // the display.
    std::string suffix() const {
        return rows == kRows && columns == kColumns
                   ? ""
                   : " at " + std::to_string(columns) + " x " + std::to_string(rows);
    }
};
// From the first of 99 rows there are 98 to move, and pagesToTheEnd rounds the division up: with 4
// rows in view (98 + 3) / 4 = 25 pages, with 8 in view (98 + 7) / 8 = 13.
constexpr Size kClassic{kRows, kColumns}, kWhole{50, 160};

// The key that places symbol s (1 to 30).
std::string symbolKey(int s) {
    // Both strings run in keyboard order with 0 last, so symbol 10 is the key 0 and symbol 20 is
    // ")". From 21 on, Esc goes before the digit, as a terminal sends Alt: symbol 21 is Esc 1,
    // symbol 30 is Esc 0. A number outside 1 to 30 would index past the strings.
    static const char digits[] = "1234567890", shifted[] = "!@#$%^&*()";
    if (s <= 10) return std::string(1, digits[s - 1]);
    if (s <= 20) return std::string(1, shifted[s - 11]);
    std::string alt = "\x1b";
    alt += digits[s - 21];
    return alt;
}

// A text of words that follow no pattern, 20 to 50 characters, or (full) longer than any
// field holds, so that every field is filled.
std::string cellText(unsigned& seed, bool full) {
    static const char* words[] = {"check", "input", "valid", "total", "retry", "store",
                                  "print", "order", "count", "value", "next",  "open",
                                  "read",  "send",  "stop",  "loop",  "item",  "list"};
    std::string text;
    // A linear congruential step on an unsigned value, whose overflow wraps by definition. The
    // caller's seed is advanced in place, so successive cells get different texts while each run
    // of the benchmark types the same chart.
    seed = seed * 1103515245u + 12345u;
    // The draws use the bits from 16 up, since the low bits of such a generator repeat after short
    // periods. A remainder of 0 to 30 gives a length of 20 to 50.
    const std::size_t length = full ? 130 : 20 + (seed >> 16) % 31;
    // Adds whole words until the length is reached or passed; the cut in the return statement then
    // makes it exact, so a text may end in the middle of a word.
    while (text.size() < length) {
        seed = seed * 1103515245u + 12345u;
        text += std::string(text.empty() ? "" : " ") + words[(seed >> 16) % 18];
    }
    return text.substr(0, length);
}

// Fills all 594 cells through the program itself with symbols and texts that follow no
// pattern a scroll could reuse, and saves the chart as NAME.FLW.
bool makeChart(const std::string& quillow, const std::string& dir, const std::string& name,
               bool fullFields) {
    // Starts without a chart's name, so the keys fill a new chart. The session must get past the
    // title screen first, which the single space does.
    PtySession session({{quillow}, dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return false;
    press(session, " ");
    unsigned seed = 12345;
    // 99 rows of 6 columns are the 594 cells whose file size is checked at the end.
    for (int row = 0; row < 99; ++row) {
        std::string keys;
        for (int column = 0; column < 6; ++column) {
            // The same seed serves the symbol choice and cellText, one after the other, so a
            // change in how many draws either makes alters the whole chart and with it the byte
            // counts in the report.
            seed = seed * 1103515245u + 12345u;
            // The shifted seed is at most 65,535, so the cast to int keeps it positive, and the
            // remainder plus 1 lies in symbolKey's range of 1 to 30.
            keys += symbolKey(int(seed >> 16) % 30 + 1);
            keys += keys::AltT + cellText(seed, fullFields) + keys::Enter;
            // Five moves to the right for six cells: after the last one the marker goes down and
            // back to the first column instead.
            if (column < 5) keys += keys::Right;
        }
        keys += keys::Down + keys::Home;
        session.type(keys);
        // Lets the output go quiet after each row before more is typed. With full fields a row is
        // over 780 bytes of keys and the chart over 77,000, far more than the 4,096 bytes a Linux
        // terminal's input queue holds.
        session.settle(20ms, 60s);
    }
    session.settle(kQuiet, 60s);
    // F5 asks for the name and the next line answers it. The name is typed without its extension,
    // while the check below looks for NAME.FLW.
    press(session, keys::F5);
    press(session, name + keys::Enter);
    session.type(keys::AltX);
    // The exit and the file are checked together: 594 cells of 128 bytes make 76,032 bytes, so a
    // save that was refused or cut short counts as failure and main stops there.
    return session.finish(kLimit) >= 0 && fileSize(dir + "/" + name + ".FLW") == 594 * 128;
}

// The context switches of the process since it started, both those where it gave up the processor
// to wait and those where it was taken off. The sum only grows, so a caller reads it twice and
// takes the difference.
long long wakeUps(pid_t pid) {
    return procNumber(pid, "status", "voluntary_ctxt_switches:") +
           procNumber(pid, "status", "nonvoluntary_ctxt_switches:");
}

// A step that scrolls or pages the view, held to the scroll target.
Step measureScroll(PtySession& session, const std::string& name, const std::string& key) {
    // The ratio is the measure here because maxBytes is not set: stepRow shows a byte limit when
    // there is one, and the ratio to the ideal otherwise.
    Step s = measure(session, "quillow", name, key);
    s.ratio = kTargetScrollRatio;
    return s;
}

// The whole screen again once the command interpreter is done: what follows the mark
// the interpreter prints as it ends.
const std::string kShellMark = "\x1b]2;quillow-bench-shell-done\x07";

// Measures the repaint alone. F8 runs the script that chartLaunch put in COMSPEC, the script
// prints kShellMark, and everything received after that mark is the program's own redraw. The
// script in main spells the same mark in octal, so the two must change together. If the mark does
// not come in time, the step stays unmeasured and its row reads n/a.
Step measureRedrawAfterShell(PtySession& session, const std::string& name) {
    // Set before F8 is typed, since the script ends at once and its mark could otherwise pass
    // before anyone looks for it.
    session.watchFor(kShellMark);
    session.type(keys::F8);
    Step redraw = named("quillow", name);
    redraw.note = "about 100 of the bytes take the terminal back from the command interpreter "
                  "(its modes as terminfo sets them again: the alternate screen, the scroll "
                  "region, the cursor; mouse reports on), which the ideal does not count";
    // The screen as it stood when the mark arrived. Comparing the final screen with this one, and
    // not with the screen before F8, gives the ideal the same starting point as the counted bytes.
    Snapshot atMark;
    std::size_t offset = 0;
    if (session.watched(atMark, offset, kLimit)) {
        session.settle(kQuiet, kLimit);
        redraw.measured = true;
        // From the offset on, so what the program sent to hand the terminal over, and the mark
        // itself, stay out of the count.
        const std::string sent = session.receivedSince(offset);
        redraw.bytes = sent.size();
        redraw.change = idealChange(atMark, session.screen());
        // With QUILLOW_BENCH_SHOW in the environment, the raw bytes of the redraw are shown as
        // well, to see where they go.
        if (std::getenv("QUILLOW_BENCH_SHOW")) showBytes("quillow: " + name, sent);
    }
    return redraw;
}

// The directory must already hold shell.sh, which main writes after the charts are made. F8 then
// runs that script in place of an interactive interpreter, and the redraw can be timed without
// typing an exit.
Launch chartLaunch(const std::string& quillow, const std::string& dir, const std::string& chart) {
    return {{quillow, chart}, dir, {"COMSPEC=" + dir + "/shell.sh"}};
}

// Held keys from the top of the chart, sent in one burst: at most two full redraws' bytes.
void bursts(PtySession& session, std::vector<Step>& steps, const std::string& what,
            const Step& redraw) {
    // Both bursts are measured against the redraw taken earlier in the same session, so a session
    // with longer texts or a larger window brings its own limit.
    for (const auto& [name, key] : {std::pair{"200 Down in one burst (held key)", keys::Down},
                                    std::pair{"200 PgDn in one burst (held key)", keys::PgDn}}) {
        // Pressed before measure begins, so its bytes are not counted and both bursts start from
        // the top.
        press(session, keys::CtrlHome);
        Step held = measure(session, "quillow", name + what, burstOf(key));
        // A redraw of 2,000 bytes allows a burst of 4,000. Without a measured redraw the limit is
        // 1 and not 0, because stepRow takes 0 for no byte limit and would fall back to the ratio.
        held.maxBytes = redraw.measured ? int(2 * redraw.bytes) : 1;
        steps.push_back(held);
    }
    // Leaves the marker at the top for whatever step the caller takes next.
    press(session, keys::CtrlHome);
}

// The menu counts only where F10 opens one.
void menuSteps(PtySession& session, std::vector<Step>& steps) {
    // Kept to find the way back: the steps below open and close menus, and the loop at the end
    // compares against this screen.
    const Snapshot beforeMenu = session.screen();
    Step bar = measure(session, "quillow", "menu bar opens (F10)", keys::F10);
    // If F10 changed no cell, there is no menu to measure. An unmeasured step is recorded, which
    // prints as n/a, and the Enter and Esc that would follow are not typed into the chart.
    if (bar.change.cells == 0) {
        steps.push_back(named("quillow", "menu (F10)"));
        return;
    }
    steps.push_back(bar);
    steps.push_back(measure(session, "quillow", "menu pulls down (Enter)", keys::Enter));
    steps.push_back(measure(session, "quillow", "pull-down menu closes (Esc)", keys::Esc));
    steps.push_back(measure(session, "quillow", "menu bar closes (Esc)", keys::Esc));
    // Up to three more Esc, stopping as soon as the screen looks as it did before, so that a menu
    // left open cannot swallow the keys of later steps.
    for (int i = 0; i < 3 && !sameScreen(session.screen(), beforeMenu); ++i)
        press(session, keys::Esc);
}

// What one session yields. The lists stay empty and peakKb stays -1 when the session does not
// reach the title screen; allMet counts a negative peak as missed, so such a run cannot pass.
struct MainSession {
    std::vector<Step> steps;
    std::vector<Timing> timings;
    std::vector<Count> counts;
    long peakKb = -1;
};

// Load, save and print of the full chart, over several runs.
void fileTimes(PtySession& session, const std::string& dir, int runs, MainSession& m) {
    // Created before the first save, since it has to be watching when the file is put in place.
    FileWatch watch(dir);
    Timing load{"load a full chart (F3, Enter) until it is drawn", {}, kTargetFileMs, ""};
    Timing save{"save a full chart (F2) until the file is in place", {}, kTargetFileMs, ""};
    Timing print{"print all 99 rows to a file (Alt+P, F) until it is in place", {}, 0, ""};
    for (int i = 0; i < runs; ++i) {
        // F4 empties the chart, so the load that follows has a whole chart to draw. F3 asks for a
        // name and Enter, the timed key, accepts the one offered.
        press(session, keys::F4);
        press(session, keys::F3);
        const Clock::time_point sent = session.type(keys::Enter);
        session.settle(kQuiet, kLimit);
        // Taken at the last output and not when settle returns, so the quiet period used to detect
        // the end is not part of the time.
        load.ms.push_back(msBetween(sent, session.lastOutput()));

        // Drops what earlier rounds left behind; without this the wait below could be answered by
        // the previous save of the same file.
        watch.clear();
        Clock::time_point placed;
        const Clock::time_point saveSent = session.type(keys::F2);
        if (watch.waitFor("FULL.FLW", kLimit, placed)) {
            session.settle(kQuiet, kLimit);
            // The later of the two events: the file in its place, or the last of the program's
            // output about it. A round whose file does not appear adds no sample.
            save.ms.push_back(msBetween(saveSent, std::max(placed, session.lastOutput())));
        }

        // Opens the print question outside the timed part. The clock starts at the f, which
        // chooses the file.
        press(session, keys::AltP);
        watch.clear();
        const Clock::time_point printSent = session.type("f");
        if (watch.waitFor("FULL.ASC", kLimit, placed)) {
            session.settle(kQuiet, kLimit);
            print.ms.push_back(msBetween(printSent, std::max(placed, session.lastOutput())));
        }
    }
    // 99 rows of 6 lines at 134 bytes each make 79,596 bytes. Any other size means the print was
    // not complete, and its times are thrown away: timingMet fails an empty list even when the row
    // has no target.
    if (fileSize(dir + "/FULL.ASC") != 99 * 6 * 134) print.ms.clear();
    m.timings.push_back(load);
    m.timings.push_back(save);
    m.timings.push_back(print);
}

// System calls of one save and one load of the full chart (the terminal's few
// included), and the wake-ups a second while the program waits with nothing unsaved.
void counts(PtySession& session, MainSession& m) {
    // The counters in /proc are totals since the process started, so each figure below is the
    // difference of two readings around the keys.
    const pid_t pid = session.pid();
    long long before = procNumber(pid, "io", "syscw:");
    press(session, keys::F2);
    m.counts.push_back({"write calls of a save of the full chart (F2)",
                        double(procNumber(pid, "io", "syscw:") - before), "", true});
    // Emptying the chart and opening the load question come before the second first reading, so
    // that only the Enter is counted. These two counts are reported without a target, hence met is
    // simply true.
    press(session, keys::F4);
    press(session, keys::F3);
    before = procNumber(pid, "io", "syscr:");
    press(session, keys::Enter);
    m.counts.push_back({"read calls of a load of the full chart (F3, Enter)",
                        double(procNumber(pid, "io", "syscr:") - before), "", true});
    // Half a second for the load to end completely before the idle window opens.
    std::this_thread::sleep_for(500ms);
    before = wakeUps(pid);
    // Five seconds make a single wake-up visible: it gives 1 / 5 = 0.2 a second, which prints as
    // 0.2 and misses the target of 0.
    std::this_thread::sleep_for(5s);
    const double idle = double(wakeUps(pid) - before) / 5;
    m.counts.push_back({"wake-ups a second, idle with nothing unsaved", idle, "0", idle == 0});
}

// One session from title screen to exit, in which each step starts from the state the one before
// it left. The unmeasured presses between steps put the marker where the next step needs it, so a
// step added or moved here changes what its neighbours measure.
MainSession quillowSteps(const std::string& quillow, const std::string& dir, int runs) {
    MainSession m;
    PtySession session(chartLaunch(quillow, dir, "FULL.FLW"));
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return m;
    session.settle(kQuiet, kLimit);
    const std::string me = "quillow";
    // The title screen on a terminal that showed nothing before.
    Step title = named(me, "title screen");
    title.measured = true;
    // The total since the program started, since nothing was on the terminal before.
    title.bytes = session.received();
    // A terminal's worth of default cells stands for the empty screen, so the ideal is what
    // painting the title from nothing would cost. It must have the size of the session's screen,
    // one cell for each position.
    Snapshot blank;
    blank.cells.resize(std::size_t(kRows * kColumns));
    title.change = idealChange(blank, session.screen());
    title.maxBytes = kTargetTitleBytes;
    m.steps.push_back(title);
    // Leaves the title screen; from here on the keys reach the chart.
    press(session, " ");

    Step marker = measure(session, me, "marker step inside the view (Right)", keys::Right);
    marker.maxBytes = kTargetMarkerBytes;
    m.steps.push_back(marker);
    // Four rows of cells are in view. Three Downs take the marker to the last of them, and the
    // measured fourth has to bring in a new row.
    for (int i = 0; i < 3; ++i)
        press(session, keys::Down);
    m.steps.push_back(measureScroll(session, "step that scrolls the view (Down)", keys::Down));
    // The view now starts at the second row and the marker is on the fifth. Three Ups reach the
    // top row of the view, so the next one scrolls back.
    for (int i = 0; i < 3; ++i)
        press(session, keys::Up);
    m.steps.push_back(measureScroll(session, "step that scrolls the view back (Up)", keys::Up));
    // From the first row these four bring the marker to the fifth and scroll the view by one, so
    // PgDn is measured from a view that is not at the very top.
    for (int i = 0; i < 4; ++i)
        press(session, keys::Down);
    m.steps.push_back(measure(session, me, "PgDn", keys::PgDn));
    m.steps.push_back(measure(session, me, "Ctrl+End", keys::CtrlEnd));
    // Back to the top, not counted, after Ctrl+End has gone to the other end of the chart.
    press(session, keys::CtrlHome);
    m.steps.push_back(measure(session, me, "help viewer opens (F1)", keys::F1));
    m.steps.push_back(measure(session, me, "help viewer closes (Esc)", keys::Esc));
    // The note is printed only when the row misses its target, through missedNote.
    Step dialog = measure(session, me, "dialog opens (Alt+G)", keys::AltG);
    dialog.note = "the cursor is shown by the terminal's own sequence (cnorm, 12 bytes), "
                  "not the 6 of the ideal";
    m.steps.push_back(dialog);
    m.steps.push_back(measure(session, me, "dialog closes (Esc)", keys::Esc));
    menuSteps(session, m.steps);

    // Kept in a variable because bursts derives its limit from the bytes of this redraw.
    const Step redraw =
        measureRedrawAfterShell(session, "full redraw after the command interpreter (F8)");
    m.steps.push_back(redraw);
    bursts(session, m.steps, "", redraw);

    // The line tool down a column of an empty chart: two cells of vertical line and an
    // arrow, 18 lines one under the other.
    press(session, keys::F4);
    // Places symbol 1, starts the line tool and draws three cells down. Only the Enter that
    // follows is measured, when the line is put into the chart.
    press(session, "1" + keys::AltJ + keys::Down + keys::Down + keys::Down);
    m.steps.push_back(
        measure(session, me, "line tool's vertical run (Alt+J, Down x 3, Enter)", keys::Enter));
    // This time F4 meets a chart with changes, so an n is typed after it, which fileTimes does not
    // need. FULL.FLW has to stay as it was, because the loads that follow read it.
    press(session, keys::F4);
    press(session, "n");

    // The chart is empty here and is loaded again in each round. counts comes after it, ends with
    // a freshly loaded chart and so lets the program idle with nothing unsaved.
    fileTimes(session, dir, runs, m);
    counts(session, m);
    // The program's own peak, read as it is about to end.
    m.peakKb = peakMemoryKb(session.pid());
    // The peak is read before this key, since the process's entry in /proc is gone once it has
    // ended. With nothing unsaved, Alt+X leaves directly.
    session.type(keys::AltX);
    session.finish(kLimit);
    return m;
}

// The chart whose every field is full, at 80 x 25: the steps whose bytes grow with the text.
std::vector<Step> fullFieldSteps(const std::string& quillow, const std::string& dir) {
    std::vector<Step> steps;
    PtySession session(chartLaunch(quillow, dir, "FIELDS.FLW"));
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return steps;
    session.settle(kQuiet, kLimit);
    press(session, " ");
    // The word field in this suffix also keeps these rows out of the comparison table: peerRows
    // skips each step whose name contains it.
    const std::string what = ", every field full";
    for (int i = 0; i < 3; ++i)
        press(session, keys::Down);
    steps.push_back(measureScroll(session, "step that scrolls the view (Down)" + what, keys::Down));
    press(session, keys::CtrlHome);
    steps.push_back(measure(session, "quillow", "PgDn" + what, keys::PgDn));
    // These rows need their own redraw, since fuller texts mean more bytes and the limit for the
    // bursts is twice this figure.
    const Step redraw =
        measureRedrawAfterShell(session, "full redraw after the command interpreter (F8)" + what);
    steps.push_back(redraw);
    bursts(session, steps, what, redraw);
    session.type(keys::AltX);
    session.finish(kLimit);
    return steps;
}

// The same chart in a window of 160 x 50, where the screen takes the whole window: a
// marker step, a scroll, PgDn, the full paint after the command interpreter, the bursts.
std::vector<Step> wholeWindowSteps(const std::string& quillow, const std::string& dir) {
    std::vector<Step> steps;
    // The terminal's size is given here because the default is the standard one. chartLaunch uses
    // the directory with FULL.FLW, so both sizes show the same chart.
    PtySession session(chartLaunch(quillow, dir, "FULL.FLW"), kWhole.rows, kWhole.columns);
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return steps;
    session.settle(kQuiet, kLimit);
    press(session, " ");
    // Added to each name in this function. Without it these rows would be taken for those at 80 x
    // 25, both by a reader and by peerRows.
    const std::string at = kWhole.suffix();
    Step marker =
        measure(session, "quillow", "marker step inside the view (Right)" + at, keys::Right);
    marker.maxBytes = kTargetMarkerBytes;
    steps.push_back(marker);
    // Eight rows of cells show: the eighth Down scrolls the chart area.
    for (int i = 0; i < 7; ++i)
        press(session, keys::Down);
    steps.push_back(measureScroll(session, "step that scrolls the view (Down)" + at, keys::Down));
    press(session, keys::CtrlHome);
    steps.push_back(measure(session, "quillow", "PgDn" + at, keys::PgDn));
    const Step redraw =
        measureRedrawAfterShell(session, "full redraw after the command interpreter (F8)" + at);
    steps.push_back(redraw);
    bursts(session, steps, at, redraw);
    session.type(keys::AltX);
    session.finish(kLimit);
    return steps;
}

// One program as the held-key rows run it: how it starts, what it opens for each row,
// how it leaves.
struct Editor {
    // Compared as text in several places: the name quillow selects the COMSPEC setting, the key
    // that leaves the title screen, and whether a held row has a target.
    std::string name;
    std::vector<std::string> argv; // the file to open comes last
    std::string quit;
    std::string downFile, pageFile; // where Down and PgDn are held
    bool turns; // Down and Up, PgDn and PgUp in turn: the chart's 99 rows end soon
};

// The chart's 99 rows end after 98 Downs from the top: there Down and Up take turns.
constexpr int kDownsToTheEnd = 98;

// The chart is too short for 200 moves one way, so its presses turn back at the end: at 80 x 25,
// 25 PgDn and then 25 PgUp, over and over. The other editors have files long enough to go one way
// throughout.
std::vector<std::string> heldPresses(const Editor& e, bool pages, const Size& size) {
    const std::string& key = pages ? keys::PgDn : keys::Down;
    if (!e.turns) return pressesOf(key, kHeldPresses);
    return pages ? backAndForth(keys::PgDn, keys::PgUp, size.pagesToTheEnd(), kHeldPresses)
                 : backAndForth(keys::Down, keys::Up, kDownsToTheEnd, kHeldPresses);
}

// Serves as a key as well as a label: heldRows finds the full-speed result of an editor by
// building the same name again. The link's speed is not part of it, so the slow runs match the
// fast one.
std::string heldName(const Editor& e, bool pages, const Size& size) {
    const std::string rate = " held at 30 presses a second" + size.suffix();
    if (!e.turns) return (pages ? "200 PgDn" : "200 Down") + rate;
    const int each = pages ? size.pagesToTheEnd() : kDownsToTheEnd;
    return std::string(pages ? "200 PgDn and PgUp, " : "200 Down and Up, ") + std::to_string(each) +
           " of each in turn," + rate;
}

// The held Down and PgDn of an editor at a size, over a link of baud (0: none).
HeldKey holdIn(const Editor& e, const std::string& dir, bool pages, const Size& size, long baud) {
    // The file goes last on the command line, after the editor's own options.
    std::vector<std::string> argv = e.argv;
    argv.push_back(pages ? e.pageFile : e.downFile);
    std::vector<std::string> environment;
    // A baud of 0 stands for a terminal at full speed and adds nothing to the environment.
    if (baud) environment = slowLinkEnvironment(baud);
    if (e.name == "quillow") environment.push_back("COMSPEC=" + dir + "/shell.sh");
    PtySession session({argv, dir, environment}, size.rows, size.columns);
    HeldKey h;
    if (!session.ok()) return h;
    // Waits for silence and not for words on the screen, since the editors share no prompt that
    // could be waited for.
    session.settle(500ms, 60s);
    // Only quillow opens with a title screen to dismiss; in the others a space would be taken as a
    // key of their own.
    if (e.name == "quillow") press(session, " ");
    // At 9,600 baud and 10 bits a byte the link carries 960 bytes a second, so a screen of some
    // thousand bytes takes seconds. A slow link therefore gets a longer quiet period and up to
    // five minutes.
    session.settle(baud ? 1s : kQuiet, 5min);
    h = holdKeys(session, e.name, heldName(e, pages, size), heldPresses(e, pages, size),
                 kRepeatPerSecond, baud == 0);
    // Lets the output still crossing the link arrive before the editor is told to quit.
    if (baud) session.settle(1s, 5min);
    session.type(e.quit);
    session.finish(60s);
    return h;
}

std::string peerText(int lines) {
    static const char* words[] = {"the",  "quick", "brown", "fox",    "jumps",  "over",
                                  "lazy", "dog",   "while", "editor", "draws",  "every",
                                  "line", "of",    "text",  "on",     "screen", "again"};
    std::string text;
    for (int line = 1; line <= lines; ++line) {
        // Each line begins with its number, so no two lines of the file are the same and a scroll
        // changes what is shown.
        std::string l = "line " + std::to_string(line) + ":";
        for (int w = 0; l.size() < std::size_t(30 + line * 13 % 45); ++w)
            l += std::string(" ") + words[(line * 5 + w * 3) % 18];
        text += l + "\n";
    }
    return text;
}

// The first line a program prints for --version, its version as users see it.
std::string versionOf(const std::string& program) {
    std::string line;
    // The shell drops the program's error output, so a complaint about an unknown option does not
    // appear in the report.
    if (std::FILE* p = ::popen((program + " --version 2>/dev/null").c_str(), "r")) {
        char text[256];
        if (std::fgets(text, sizeof text, p)) line = text;
        ::pclose(p);
    }
    // Strips the line end and blanks from both sides. If nothing is left, or the command printed
    // nothing, the program's path is returned in place of a version.
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    line.erase(0, line.find_first_not_of(" "));
    return line.empty() ? program : line;
}

struct Peer {
    Editor editor;
    std::string scroll; // moves its view 6 lines down
};

// Runs the other editor through the same measure function as quillow. When the session cannot
// start, peakKb is not touched and keeps the caller's -1.
std::vector<Step> peerSteps(const Peer& peer, const std::string& dir, long& peakKb) {
    std::vector<Step> steps;
    std::vector<std::string> argv = peer.editor.argv;
    argv.push_back(peer.editor.downFile);
    PtySession session({argv, dir, {}});
    if (!session.ok()) return steps;
    session.settle(500ms, kLimit);
    const std::string& me = peer.editor.name;
    // The order matters: each step starts where the last one left the view. The text has 300
    // lines, so one page, 6 lines and 200 Downs still end before its last line.
    for (const auto& [name, key] :
         {std::pair{"cursor step (Right)", keys::Right},
          std::pair{"full-screen redraw (PgDn)", keys::PgDn},
          std::pair{"view scrolls 6 lines", peer.scroll},
          std::pair{"200 Down in one burst (held key)", burstOf(keys::Down)}}) {
        Step s = measure(session, me, name, key);
        // These rows are for comparison, so they have no target and cannot fail the run.
        s.targeted = false;
        steps.push_back(s);
    }
    peakKb = peakMemoryKb(session.pid());
    session.type(peer.editor.quit);
    session.finish(kLimit);
    return steps;
}

// The undo history filled: 1,200 row deletions
// and insertions on the full chart, all of them undone, and the chart saved under another
// name is the chart loaded, byte for byte. The peak memory of that run.
Count undoFilled(const std::string& quillow, const std::string& dir, long& peakKb) {
    // Begins as a failure with value 0, so each early return reports the check as missed.
    Count c{"1,200 row deletions and insertions of the full chart, undone: the chart as "
            "loaded (1 yes, 0 no)",
            0, "1", false};
    PtySession session({{quillow, "FULL.FLW"}, dir, {}});
    if (!session.ok() || !session.waitFor("Press any key", kLimit)) return c;
    press(session, " ");
    const Snapshot start = session.screen();
    // 600 rounds of one deletion and one insertion make the 1,200 edits. The number of undos below
    // must be equal to it.
    for (int i = 0; i < 600; ++i) {
        session.type(keys::AltD + "r" + keys::AltI + "r");
        // Pauses after each 20 rounds for the program to catch up, so that the keys waiting in the
        // terminal stay few.
        if (i % 20 == 19) session.settle(20ms, kLimit);
    }
    session.settle(kQuiet, 60s);
    // Guards against an empty proof: if the edit keys had done nothing, the saved file would equal
    // the original without a single undo.
    const bool edited = !sameScreen(start, session.screen());
    for (int i = 0; i < 1200; ++i) {
        session.type(keys::AltU);
        if (i % 50 == 49) session.settle(20ms, kLimit);
    }
    session.settle(kQuiet, 60s);
    // A file left under this name would satisfy the comparison below even if this save failed.
    std::remove((dir + "/UNDONE.FLW").c_str());
    press(session, keys::F5);
    press(session, "UNDONE" + keys::Enter);
    // Read after both the edits and the undos, so it covers the history at its fullest, and before
    // the exit, while the process can still be asked.
    peakKb = peakMemoryKb(session.pid());
    session.type(keys::AltX);
    session.finish(kLimit);
    // The edits changed the chart, and undoing them all gave it back.
    const bool same = edited && fileSize(dir + "/UNDONE.FLW") == 594 * 128 &&
                      readWholeFile(dir + "/UNDONE.FLW") == readWholeFile(dir + "/FULL.FLW");
    // The value is for the table and met is for the exit status; both come from the same test.
    c.value = same ? 1 : 0;
    c.met = same;
    return c;
}

// Exec to the title screen, in an empty directory, over several runs.
Timing startUp(const std::string& quillow, const std::string& dir, int runs) {
    Timing t{"exec to the title screen", {}, kTargetStartMs, ""};
    for (int i = 0; i < runs; ++i) {
        PtySession session({{quillow}, dir, {}});
        Clock::time_point shown;
        // A start that does not show the words in time adds no sample. If none succeeds the list
        // stays empty, which timingMet counts as missed.
        if (!session.ok() || !session.waitFor("Press any key", kLimit, &shown)) continue;
        // From the start of the process to the moment the words were seen. The keys that follow
        // just end the program and are not timed.
        t.ms.push_back(msBetween(session.startedAt(), shown));
        session.settle(20ms, kLimit);
        session.type(" ");
        session.settle(20ms, kLimit);
        session.type(keys::AltX);
        session.finish(kLimit);
    }
    return t;
}

// For scale: what the harness itself adds, with a program that prints the same words
// at once.
Timing startUpOfEcho(const std::string& dir, int runs) {
    // A target of 0 means none: timingRow leaves the column blank and timingMet asks only for at
    // least one sample.
    Timing t{"for scale: exec of /bin/echo to the same words", {}, 0, ""};
    for (int i = 0; i < runs; ++i) {
        PtySession session({{"/bin/echo", "Press any key"}, dir, {}});
        Clock::time_point shown;
        if (!session.ok() || !session.waitFor("Press any key", kLimit, &shown)) continue;
        t.ms.push_back(msBetween(session.startedAt(), shown));
        // echo ends by itself, so no key is sent.
        session.finish(kLimit);
    }
    return t;
}

// flow_graph_bench beside this program, with the symbol library of the build that
// `quillow` belongs to, and the arguments after that.
std::string flowGraphBench(const std::string& quillow, const std::string& mode) {
    // Linux keeps a link to the running binary here, so the helper is found beside the benchmark
    // whatever the current directory is.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string data = std::filesystem::path(quillow).parent_path() / "data";
    // The mode goes in unquoted and brings its own trailing space, as in "--check "; an empty mode
    // leaves just the data directory as first argument. The result ends in a blank so that callers
    // can append theirs.
    return self + "/flow_graph_bench " + mode + "'" + data + "' ";
}

// The flow graph of the full chart, built in-process by flow_graph_bench.
Timing flowGraph(const std::string& quillow, const std::string& dir, int runs) {
    Timing t{"build the flow graph of a full 594-cell chart (in-process)", {}, 1, ""};
    // Ten samples for each run asked for, since one takes about a millisecond or less when it
    // meets its target: 20 runs give 200 samples.
    const std::string command =
        flowGraphBench(quillow, "") + "'" + dir + "/FULL.FLW' " + std::to_string(runs * 10);
    if (FILE* out = ::popen(command.c_str(), "r")) {
        double ms = 0;
        // One number for each sample, until the output ends or something else than a number comes.
        while (std::fscanf(out, "%lf", &ms) == 1)
            t.ms.push_back(ms);
        // A helper that ended with an error loses all its samples, so a partial run is not shown
        // as a result, and the empty list misses the target.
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
             1,
             ""};
    // The same command as in flowGraph but with --check, so the difference between the two rows is
    // the cost of the check.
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

// One chart of bench/keys drawn twice, with the keys of the line tool and with the new
// ones, each replayed into the program in-process by key_replay.
struct KeyCount {
    // The counts are -1 until a replay has delivered them, and edges stays false, so a replay that
    // could not run fails KeyReplay::met.
    int text = -1, structure = -1;
    bool edges = false;
    double msPerKey = 0;
};
struct KeyReplay {
    std::string chart;
    KeyCount before, after;
    // The limit of 0.60 in whole numbers: 50 keys before allow 30 after, as 300 <= 300, while 31
    // gives 310 and misses. The test for a count above 0 rejects a replay without a result, where
    // -1 on both sides proves nothing.
    bool met() const {
        return before.edges && after.edges && before.structure > 0 &&
               after.structure * 10 <= before.structure * 6;
    }
};

KeyCount replayKeys(const std::string& quillow, const std::string& log) {
    KeyCount count;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::string data = std::filesystem::path(quillow).parent_path() / "data";
    // Each replay gets a directory of its own, removed below, so the chart saved by one cannot be
    // taken for that of another.
    const std::string work = makeDirectory();
    // Error output is joined to the normal output, so a message printed ahead of the result makes
    // the scan fail and the replay counts as not drawn.
    const std::string command =
        self + "/key_replay '" + quillow + "' '" + data + "' '" + work + "' '" + log + "' 2>&1";
    if (FILE* out = ::popen(command.c_str(), "r")) {
        char name[64];
        int ok = 0;
        // The width of 63 leaves room for the terminating zero in name. All five values must be
        // read before the edges can count as right.
        if (std::fscanf(out, "%63s %d %d %d %lf", name, &count.text, &count.structure, &ok,
                        &count.msPerKey) == 5)
            count.edges = ok == 1;
        // The exit status has to agree with the printed flag. The operator evaluates both sides,
        // so the pipe is closed even when edges is already false.
        count.edges &= ::pclose(out) == 0;
    }
    std::filesystem::remove_all(work);
    return count;
}

std::vector<KeyReplay> keyReplays(const std::string& quillow) {
    std::vector<KeyReplay> replays;
    for (const char* chart : {"tea", "login", "order"}) {
        // Each chart has two recordings, told apart by their endings, and the pair is replayed
        // into one KeyReplay.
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
    // The strings made by fixed are temporaries that live until the whole printf statement ends,
    // which is what makes their c_str pointers valid here. The text keys are those of the new
    // recording.
    for (const KeyReplay& r : replays)
        std::printf("| %s | %s | %d | %d | %d | %s | %s | structure after <= 0.60 x before%s |\n",
                    r.chart.c_str(), r.before.edges && r.after.edges ? "yes" : "**no**",
                    r.after.text, r.before.structure, r.after.structure,
                    r.before.structure > 0
                        ? fixed(double(r.after.structure) / r.before.structure, 2).c_str()
                        : "n/a",
                    fixed(r.after.msPerKey, 3).c_str(), r.met() ? " met" : " **missed**");
}

// A described flowchart of 40 nodes and 60 edges: ten steps of a decision, its two
// branches and their merge, each merge going on to the next step and back to its own
// decision, the last back to the first.
std::string describedFlowchart() {
    std::string text = "flowchart TD\n";
    // Each round adds 4 nodes (D, Y, N, M) and 6 edges, so ten rounds make 40 and 60. The next
    // decision is taken modulo 10: after D9 comes D0, which closes the ring.
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i);
        text += "D" + n + "{Ok " + n + "?} -->|yes| Y" + n + "[Step " + n + "]\nD" + n +
                " -->|no| N" + n + "[Mend " + n + "]\nY" + n + " --> M" + n + "[/Log " + n +
                "/]\nN" + n + " --> M" + n + "\nM" + n + " -->|again| D" + n + "\nM" + n +
                " --> D" + std::to_string((i + 1) % 10) + "\n";
    }
    return text;
}

// A chain of 40 steps, every other one looping back two steps, the last back to the
// first and one from the 30th back to the 10th: 60 edges.
std::string chainWithLoops() {
    std::string text = "flowchart TD\n";
    auto n = [](int i) { return "n" + std::to_string(i); };
    // 39 edges forward, from 1 to 2 up to 39 to 40. The loop after it adds 19 edges back, from 3,
    // 5 and so on to 39, and the return statement adds the last two: 39 + 19 + 2 = 60.
    for (int i = 1; i < 40; ++i)
        text += n(i) + "[Step " + std::to_string(i) + "] --> " + n(i + 1) + "\n";
    for (int i = 3; i < 40; i += 2)
        text += n(i) + " -->|again| " + n(i - 2) + "\n";
    return text + n(40) + " -->|again| " + n(1) + "\n" + n(30) + " -->|back| " + n(10) + "\n";
}

// One start fanning out to 19 tasks that merge into one step, then a chain of 19, with
// three loops back: 40 nodes, 60 edges.
std::string fanOutAndMerge() {
    std::string text = "flowchart TD\n";
    // Two edges for each of the 19 tasks make 38. With the one from m to c1, 18 along the chain
    // and 3 loops back that is 60; the nodes are r, m, 19 tasks and 19 steps.
    for (int i = 1; i <= 19; ++i) {
        const std::string t = "t" + std::to_string(i);
        text += "r([Start]) --> " + t + "[Task " + std::to_string(i) + "]\n" + t +
                " --> m{All done?}\n";
    }
    text += "m --> c1\n";
    for (int i = 1; i < 19; ++i)
        text += "c" + std::to_string(i) + "[Close " + std::to_string(i) + "] --> c" +
                std::to_string(i + 1) + "\n";
    return text + "c19[Close 19] -->|again| r\nc10 -->|again| m\nc5 -->|again| c1\n";
}

// A realistic process of 40 nodes and 60 edges (tests/flowchart/descriptions/
// process40.mmd): 13 steps, each checked by a decision whose "no" goes to a fix that
// loops back, its "yes" on to the next step; eight fixes give up to a later step.
std::string realisticProcess() {
    // The second word of each pair names the step in its decision and its fix: "Reserve stock" is
    // followed by "Stock done?" and "Fix stock".
    constexpr const char* kSteps[][2] = {
        {"Receive request", "request"},  {"Check identity", "identity"},
        {"Look up account", "up"},       {"Reserve stock", "stock"},
        {"Price order", "order"},        {"Apply discount", "discount"},
        {"Take payment", "payment"},     {"Print label", "label"},
        {"Pack goods", "goods"},         {"Book courier", "courier"},
        {"Hand over", "over"},           {"Track parcel", "parcel"},
        {"Confirm delivery", "delivery"}};
    std::string text = "flowchart TD\n";
    // Each step brings 3 nodes and 4 edges: 13 of them make 39 and 52, the end node is the 40th,
    // and the eight edges added below bring the total to 60.
    for (int i = 1; i <= 13; ++i) {
        const std::string n = std::to_string(i), word = kSteps[i - 1][1];
        std::string capital = word;
        // Goes through unsigned char because toupper is undefined for negative values other than
        // EOF, which a plain char can hold.
        capital[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(capital[0])));
        text += "    w" + n + "[" + kSteps[i - 1][0] + "] --> q" + n + "{" + capital + " done?}\n";
        text +=
            "    q" + n + " -->|no| f" + n + "[Fix " + word + "]\n    f" + n + " --> w" + n + "\n";
        // The yes of the last step leads to the end node, as there is no step 14.
        text += "    q" + n + " -->|yes| " + (i < 13 ? "w" + std::to_string(i + 1) : "e0([End])") +
                "\n";
    }
    text += "    e0([End])\n";
    for (auto [from, to] :
         {std::pair{2, 5}, {4, 7}, {6, 9}, {8, 11}, {10, 13}, {3, 6}, {5, 8}, {7, 10}})
        text += "    f" + std::to_string(from) + " -->|give up| w" + std::to_string(to) + "\n";
    return text;
}

// A description the benchmark imports: its name in the tables, its file and its text.
struct BenchDescription {
    std::string name, file, text;
};

std::vector<BenchDescription> benchDescriptions() {
    // main picks the first and the last of these by position for the timed imports, so a new
    // description must not move them. The files share a directory and the charts take their stem,
    // so the stems have to differ.
    return {{"40 nodes and 60 edges: the project's graph", "steps.mmd", describedFlowchart()},
            {"40 nodes and 60 edges: a chain with loops", "chain.mmd", chainWithLoops()},
            {"40 nodes and 60 edges: a wide fan-out and merge", "fan.mmd", fanOutAndMerge()},
            {"40 nodes and 60 edges: a realistic process", "process.mmd", realisticProcess()}};
}

// --import of a description, from the spawn to the exit with the chart written.
Timing importDescribed(const std::string& quillow, const std::string& dir, int runs,
                       const BenchDescription& d, const std::string& name, double target) {
    Timing t{name, {}, target, ""};
    // Written once; each run reads the same description and writes a chart of its own, steps0.FLW,
    // steps1.FLW and so on.
    writeFile(dir + "/" + d.file, d.text);
    for (int i = 0; i < runs; ++i) {
        // A chart of its own for each run: the import never replaces a file.
        const std::string in = dir + "/" + d.file, out = dir + "/" +
                                                         d.file.substr(0, d.file.find('.')) +
                                                         std::to_string(i) + ".FLW";
        // The pointers refer to strings that outlive the wait below. posix_spawn wants them
        // without const and a null pointer after the last.
        std::vector<char*> argv = {const_cast<char*>(quillow.c_str()),
                                   const_cast<char*>("--import"), const_cast<char*>(in.c_str()),
                                   const_cast<char*>(out.c_str()), nullptr};
        const Clock::time_point start = Clock::now();
        pid_t pid;
        int status = 0;
        // Evaluated from left to right, so the wait happens only after a successful spawn and the
        // status is read only after a successful wait. A run that fails, exits with an error or
        // leaves no chart adds no sample.
        if (::posix_spawn(&pid, quillow.c_str(), nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            fileSize(out) <= 0)
            continue;
        t.ms.push_back(msBetween(start, Clock::now()));
    }
    return t;
}

// The flow core's work for one import, in-process: the flow graphs built and the lines
// routed (the same in every run), the time, and whether the chart was kept.
struct FlowWork {
    std::string name;
    long graphBuilds = -1, lineRoutes = -1;
    std::vector<double> ms;
    bool kept = false;
};

// The import of a description by flow_graph_bench, without the spawn and the chart
// file: the layout's own cost.
FlowWork importInProcess(const std::string& quillow, const std::string& dir, int runs,
                         const BenchDescription& d) {
    // The counts start at -1 and kept at false; printTimes prints n/a for them as long as there
    // are no samples.
    FlowWork w{"import of " + d.name + ", laid out on the chart", -1, -1, {}, false};
    writeFile(dir + "/" + d.file, d.text);
    const std::string command = flowGraphBench(quillow, "--import ") + "'" + dir + "/" + d.file +
                                "' " + std::to_string(runs);
    if (FILE* out = ::popen(command.c_str(), "r")) {
        double ms = 0;
        long builds = 0, routes = 0;
        int kept = 0;
        // Each line holds the time, the graphs built, the lines routed and whether the chart was
        // kept. The times are collected, while the other three keep the values of the last line.
        while (std::fscanf(out, "%lf %ld %ld %d", &ms, &builds, &routes, &kept) == 4) {
            w.ms.push_back(ms);
            w.graphBuilds = builds;
            w.lineRoutes = routes;
            w.kept = kept == 1;
        }
        // After an error exit the times go, and with them the counts in the table, since
        // printTimes looks at ms to decide whether there is a result.
        if (::pclose(out) != 0) w.ms.clear();
    }
    return w;
}

// The value of the first line of a file that starts with name, after its separator.
std::string valueOf(const char* path, const std::string& name, char separator) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Matches at position 0 only, so a name further along in a line does not count.
        if (line.rfind(name, 0) != 0) continue;
        const auto at = line.find(separator);
        if (at == std::string::npos) continue;
        std::string value = line.substr(at + 1);
        // Strips blanks, tabs and quotes from the front and the next line strips them from the
        // back, so PRETTY_NAME="X" gives X. For an empty value the search finds nothing, and the
        // position plus 1 wraps to 0, which is harmless for erase.
        value.erase(0, value.find_first_not_of(" \t\""));
        value.erase(value.find_last_not_of(" \t\"") + 1);
        return value;
    }
    // Also the answer when the file cannot be opened, as the first getline fails then.
    return "unknown";
}

std::string machine() {
    // Zeroed first, so the fields are empty strings if uname fails.
    utsname u{};
    ::uname(&u);
    std::ostringstream s;
    // Pages times page size, shifted by 20 bits, gives units of 1,048,576 bytes: 4,194,304 pages
    // of 4,096 bytes print as 16384 MB.
    s << valueOf("/proc/cpuinfo", "model name", ':') << ", " << ::sysconf(_SC_NPROCESSORS_ONLN)
      << " CPUs, " << (::sysconf(_SC_PHYS_PAGES) * ::sysconf(_SC_PAGESIZE) >> 20) << " MB; "
      << u.sysname << " " << u.release << " " << u.machine << "; "
      << valueOf("/etc/os-release", "PRETTY_NAME", '=');
    return s.str();
}

// The reason stored with a row appears only when the row misses; a met target hides it.
std::string missedNote(const std::string& note) {
    return " **missed**" + (note.empty() ? std::string() : ": " + note);
}

std::string stepRow(const Step& s) {
    if (!s.measured) return "| " + s.program + " | " + s.name + " | n/a | | | | | |\n";
    // Without changed cells, or without an ideal, there is nothing to divide by, and NAN is passed
    // to fixed in place of a ratio.
    const double perCell = s.change.cells ? double(s.bytes) / s.change.cells : NAN;
    const double ratio = s.change.ideal ? double(s.bytes) / double(s.change.ideal) : NAN;
    // Three cases in this order: no target, a limit in bytes, or a ratio to the ideal. A byte
    // limit other than 0 wins over the ratio.
    std::string target = !s.targeted  ? ""
                         : s.maxBytes ? "<= " + std::to_string(s.maxBytes) + " bytes"
                                      : "<= " + fixed(s.ratio, 2) + " x ideal";
    return "| " + s.program + " | " + s.name + " | " + std::to_string(s.bytes) + " | " +
           std::to_string(s.change.cells) + " | " + std::to_string(s.change.ideal) + " | " +
           fixed(ratio, 2) + " | " + fixed(perCell, 1) + " | " + target +
           (s.targeted ? (met(s) ? " met" : missedNote(s.note)) : "") + " |\n";
}

// Other programs pass whatever they did. For quillow the sums over all presses are compared, so
// one costly press may be made up for by cheaper ones, and a row that was not measured misses.
bool heldMet(const HeldKey& h) {
    return h.program != "quillow" ||
           (h.measured && double(h.bytes) <= kTargetScrollRatio * double(h.ideal));
}

std::string heldRow(const HeldKey& h) {
    if (!h.measured) return "| " + h.program + " | " + h.name + " | n/a | | | | | | |\n";
    const std::string target = h.program == "quillow"
                                   ? "<= " + fixed(kTargetScrollRatio, 2) + " x ideal" +
                                         (heldMet(h) ? " met" : " **missed**")
                                   : "";
    return "| " + h.program + " | " + h.name + " | " + std::to_string(h.bytes) + " | " +
           std::to_string(h.cells) + " | " + std::to_string(h.ideal) + " | " +
           fixed(h.ideal ? double(h.bytes) / double(h.ideal) : NAN, 2) + " | " +
           fixed(median(h.answerMs), 2) + " | " + fixed(maximum(h.answerMs), 2) + " | " + target +
           " |\n";
}

// The median has to be below the target, not equal to it, and a single slow run does not fail the
// row. An empty list does, with or without a target.
bool timingMet(const Timing& t) {
    return !t.ms.empty() && (!t.target || median(t.ms) < t.target);
}

std::string timingRow(const Timing& t) {
    // Targets under 10 ms are printed with two decimals and larger ones with none: "< 5.00 ms", "<
    // 250 ms".
    const std::string target = t.target ? "< " + fixed(t.target, t.target < 10 ? 2 : 0) + " ms" +
                                              (timingMet(t) ? " met" : missedNote(t.note))
                                        : "";
    return "| " + t.name + " | " + fixed(median(t.ms), 2) + " | " + fixed(maximum(t.ms), 2) +
           " | " + target + " |\n";
}

// Collects what the parts of the benchmark find, for the printers and allMet to read afterwards. A
// part that is not run leaves its lists empty, which judges nothing, but the two peaks start at -1
// and count as missed until they are read.
struct Results {
    std::string shownAs;
    int runs = 0;
    std::vector<Step> steps, compared;
    std::vector<HeldKey> held;
    // Over slow links: each editor's held row at each rate (bytes, then seconds).
    std::vector<std::pair<HeldKey, std::vector<HeldKey>>> linked;
    std::string peerVersions;
    bool peers = false;
    std::vector<Timing> timings, directory;
    std::vector<FlowWork> importWork;
    std::vector<KeyReplay> replays;
    std::vector<Count> counts;
    long peakKb = -1, undoPeakKb = -1;
    std::vector<std::pair<std::string, long>> peerMemory;
};

void printSteps(const std::vector<Step>& steps, bool targeted) {
    std::printf("| Program | Step | Bytes | Changed cells | Ideal | Bytes / ideal | Bytes / "
                "cell | Target |\n|---|---|---|---|---|---|---|---|\n");
    // Works on a copy, so that hiding the targets in the comparison table leaves the results
    // untouched for allMet.
    for (Step s : steps) {
        if (!targeted) s.targeted = false;
        std::printf("%s", stepRow(s).c_str());
    }
}

void printTerminalOutput(const Results& r) {
    std::printf("## Terminal output\n\n");
    std::printf(
        "Bytes: everything the program wrote to the terminal for the keys. Changed cells: "
        "cells that look different afterwards (a blank's colour of text does not show). "
        "Ideal: the fewest bytes that make that change, the cheapest of these ways: the "
        "changed cells' characters in UTF-8 with the cheapest cursor moves and colour "
        "changes that reach them in reading order, runs of blanks erased (ECH, or EL to the "
        "line's end) wherever that costs less than writing them, the screen cleared first "
        "(ED), or the lines of a scroll region moved first (the region set, the lines "
        "scrolled, the region put back, then every cell that still differs); the cursor's "
        "last move (a line feed for one line down in the same column) and its shown/hidden "
        "change (DECTCEM) count too. A held key's burst is drawn once, after its last key; "
        "it starts at the chart's top, and 200 presses of Down or PgDn reach the end of its 99 "
        "rows from anywhere, so a burst ends there: the held keys below take each press on "
        "its own.\n\n");
    printSteps(r.steps, true);
}

void printPeers(const Results& r) {
    std::printf("\n## Beside other editors\n\nThe same terminal and harness; the editors open a "
                "300-line text file (vim with its defaults.vim, nano without rc files)%s%s.\n\n",
                r.peerVersions.empty() ? "" : ": ", r.peerVersions.c_str());
    // quillow's own rows in this table come from the main steps and still have their targets;
    // false keeps them from being shown a second time.
    printSteps(r.compared, false);
    if (!r.peers) std::printf("\nNo other editor is installed.\n");
}

void printHeld(const Results& r) {
    std::printf(
        "\n## Keys held at 30 presses a second\n\nA held key as a keyboard's auto-repeat sends "
        "it: each press comes 1/30 s after the last, so each is answered and drawn before the "
        "next. Bytes, changed cells and the ideal are summed over the presses, each press "
        "held to the fewest bytes of its own change; the answer of a press runs from the key "
        "to the last byte before the next press. The chart has 99 rows, so at 80 x 25 PgDn "
        "reaches its end after %d presses (%d at 160 x 50) and Down after 98: there PgDn and "
        "PgUp, Down and Up take turns, that many of each, so that every press moves the "
        "view or the marker; the other editors move down a text of 300 lines and page down "
        "one of 10,000, whose ends 200 presses do not reach.\n\n",
        kClassic.pagesToTheEnd(), kWhole.pagesToTheEnd());
    std::printf("| Program | Keys | Bytes | Changed cells | Ideal | Bytes / ideal | Median ms "
                "a press | Longest ms | Target |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const HeldKey& h : r.held)
        std::printf("%s", heldRow(h).c_str());
}

void printLinks(const Results& r) {
    std::printf(
        "\n### Over a slow link\n\nThe same held keys, at 30 presses a second, with a serial "
        "link of 10 bits a byte between the program and its terminal (a library loaded into "
        "the program makes each write to the terminal return only once its bytes have "
        "crossed): the time from the first press until the screen settles, and the bytes "
        "that crossed. A program that waits for the link meanwhile reads the keys that piled "
        "up and draws only where they lead.\n\n| Program | Keys | Bytes a press at full "
        "speed | At 115,200 baud | At 9,600 baud |\n|---|---|---|---|---|\n");
    // One row for each editor and kind of key: the run at full speed gives the name and the bytes
    // a press, the slow runs fill the baud columns.
    for (const auto& [fast, slow] : r.linked) {
        std::printf("| %s | %s | %s |", fast.program.c_str(), fast.name.c_str(),
                    fixed(fast.presses ? double(fast.bytes) / fast.presses : NAN, 0).c_str());
        for (const HeldKey& h : slow)
            std::printf(" %s s, %zu B |", fixed(h.settleMs / 1000, 1).c_str(), h.bytes);
        std::printf("\n");
    }
    std::printf(
        "\nA step that scrolls the chart brings a whole row of cells, six lines of text, onto "
        "the screen (about 500 bytes at 80 x 25 with the full chart): a 9,600 baud link "
        "carries 960 bytes a second, so it can show about two such steps a second, a "
        "115,200 baud link about twenty; a held Down at 30 presses a second outruns either, "
        "and the screen shows where the keys lead once the link has caught up. An editor "
        "whose scroll moves one line of text needs about a sixth of that.\n");
}

void printTimes(const Results& r) {
    // The limit of 5 samples is written here and again in main, where directoryStates gets it; the
    // two must agree for the sentence to be true.
    std::printf("\n## Times and memory\n\nTimes are the median, which the target is for, and "
                "the longest of %d runs (of the autosave rows, %d samples).\n\n",
                r.runs, std::min(r.runs, 5));
    std::printf("| What | Median ms | Longest ms | Target |\n|---|---|---|---|\n");
    for (const Timing& t : r.timings)
        std::printf("%s", timingRow(t).c_str());
    std::printf(
        "\n### In directories of 100,000 files\n\nEach state a user meets there beside the "
        "same in a small directory: from the key to the end of its answer on the screen (or to "
        "the file put in place, if that comes later). The key before the title is typed as "
        "the program starts, so its time holds the program's start-up; the one as the title "
        "appears comes while the directory's names are read, in pieces between keys. The "
        "autosave rows type a key every millisecond from just before the autosave is due "
        "until its file is in place; another program's change is a file made and removed "
        "in the directory 10 s after the chart's change.\n\n");
    std::printf("| What | Median ms | Longest ms | Target |\n|---|---|---|---|\n");
    for (const Timing& t : r.directory)
        std::printf("%s", timingRow(t).c_str());
    std::printf("\n| In-process | Graph builds | Line routes | Median ms | Longest ms | Chart |\n"
                "|---|---|---|---|---|---|\n");
    // Reported for information: allMet does not look at these rows. Without samples all the counts
    // are n/a, since their -1 would look like a result.
    for (const FlowWork& w : r.importWork)
        std::printf("| %s | %s | %s | %s | %s | %s |\n", w.name.c_str(),
                    w.ms.empty() ? "n/a" : std::to_string(w.graphBuilds).c_str(),
                    w.ms.empty() ? "n/a" : std::to_string(w.lineRoutes).c_str(),
                    fixed(median(w.ms), 2).c_str(), fixed(maximum(w.ms), 2).c_str(),
                    w.ms.empty() ? "n/a"
                    : w.kept     ? "every edge"
                                 : "refused (exit 1)");
    std::printf("\n| Count | Value | Target |\n|---|---|---|\n");
    for (const Count& c : r.counts)
        std::printf("| %s | %s | %s |\n", c.name.c_str(), fixed(c.value, 1).c_str(),
                    c.target.empty() ? "" : (c.target + (c.met ? " met" : " **missed**")).c_str());
}

void printMemory(const Results& r) {
    std::printf("\nPeak memory: each program's own peak resident size (VmHWM), read just before "
                "it leaves.\n\n| Program | Peak memory (resident) | Target |\n|---|---|---|\n");
    std::printf("| quillow, the session above | %s MB | <= 5 MB%s |\n",
                fixed(r.peakKb / 1024.0, 2).c_str(),
                r.peakKb >= 0 && r.peakKb <= kTargetMemoryKb ? " met" : " **missed**");
    std::printf("| quillow, the undo history filled by 1,200 row deletions and insertions of "
                "the full chart | %s MB | <= 8 MB%s |\n",
                fixed(r.undoPeakKb / 1024.0, 2).c_str(),
                r.undoPeakKb >= 0 && r.undoPeakKb <= kTargetUndoMemoryKb ? " met" : " **missed**");
    for (const auto& [name, kb] : r.peerMemory)
        std::printf("| %s | %s MB | |\n", name.c_str(), fixed(kb / 1024.0, 2).c_str());
}

// Decides both the last line of the report and the exit status. It covers the peaks, counts,
// quillow's steps, held keys, both lists of times and the key replays; the slow links, the other
// editors and the in-process imports are shown but not judged.
bool allMet(const Results& r) {
    bool ok = r.peakKb >= 0 && r.peakKb <= kTargetMemoryKb && r.undoPeakKb >= 0 &&
              r.undoPeakKb <= kTargetUndoMemoryKb;
    for (const Count& c : r.counts)
        ok &= c.met;
    for (const Step& s : r.steps)
        ok &= met(s);
    for (const HeldKey& h : r.held)
        ok &= heldMet(h);
    // The two lists are judged by the same rule, so they are walked through pointers and not
    // copied.
    for (const std::vector<Timing>* list : {&r.timings, &r.directory})
        for (const Timing& t : *list)
            ok &= timingMet(t);
    for (const KeyReplay& k : r.replays)
        ok &= k.met();
    return ok;
}

void printReport(const Results& r) {
    char date[64];
    const std::time_t now = std::time(nullptr);
    // gmtime, since the format string says UTC.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    std::printf("# Benchmark results\n\n");
    std::printf("Made by `bash bench/run.sh` on %s, %s.\n\n", date, machine().c_str());
    std::printf("The program is the Release build at `%s`, on a pseudo-terminal of 80 x 25 "
                "(the rows that say so: 160 x 50, where the screen takes the whole window) "
                "with TERM=xterm-256color and a UTF-8 locale, working on a chart with all 594 "
                "cells filled, each with a symbol and a text of 20 to 50 characters (the rows "
                "that say so: a text that fills every field).\n\n",
                r.shownAs.c_str());
    printTerminalOutput(r);
    printPeers(r);
    printHeld(r);
    printLinks(r);
    printTimes(r);
    printKeyReplays(r.replays);
    printMemory(r);
    std::printf("\n%s\n", allMet(r) ? "Every target is met." : "**Some targets are missed.**");
}

std::vector<Editor> editors(const std::string& quillow) {
    // quillow comes first and so leads each group of held rows. Both of its files are the full
    // chart and turns is true, as the chart ends before 200 presses do.
    std::vector<Editor> e = {{"quillow", {quillow}, keys::AltX, "FULL.FLW", "FULL.FLW", true}};
    // An editor that is not installed is left out. vim gets its shipped defaults and neither a
    // viminfo nor a swap file, so a user's settings do not alter the figures.
    if (const std::string vim = findProgram("vim"); !vim.empty())
        e.push_back({"vim",
                     {vim, "-u", "DEFAULTS", "-i", "NONE", "-n"},
                     "\x1b:q!\r",
                     "peer.txt",
                     "long.txt",
                     false});
    // Control-X leaves nano at once, because the steps never change the text.
    if (const std::string nano = findProgram("nano"); !nano.empty())
        e.push_back({"nano", {nano, "--ignorercfiles"}, "\x18", "peer.txt", "long.txt", false});
    return e;
}

void peerRows(const std::vector<Editor>& all, const std::string& dir, Results& r) {
    // Picks from quillow's steps the ones that match what peerSteps does. They are found by the
    // start or the whole of their names, so renaming a step in quillowSteps can drop it from the
    // table. The filters on " at " and "field" leave out the large window and the full fields.
    for (const Step& s : r.steps)
        if ((s.name.rfind("marker step", 0) == 0 || s.name == "PgDn" ||
             s.name == "step that scrolls the view (Down)" || s.name.rfind("200 Down", 0) == 0) &&
            s.name.find(" at ") == std::string::npos && s.name.find("field") == std::string::npos)
            r.compared.push_back(s);
    for (const Editor& e : all) {
        if (e.name == "quillow") continue;
        r.peers = true;
        r.peerVersions += (r.peerVersions.empty() ? "" : "; ") + versionOf(e.argv[0]);
        // A count of 6 with Control-E in vim, and Alt+Down six times in nano. Six lines are the
        // height of one row of cells, so this is the counterpart of quillow's scrolling step.
        const std::string scroll =
            e.name == "vim" ? "6\x05" : "\x1b[1;3B\x1b[1;3B\x1b[1;3B\x1b[1;3B\x1b[1;3B\x1b[1;3B";
        // Stays -1 if the editor does not start, as peerSteps sets it only near its end.
        long kb = -1;
        for (const Step& s : peerSteps({e, scroll}, dir, kb))
            r.compared.push_back(s);
        r.peerMemory.emplace_back(e.name, kb);
    }
}

void heldRows(const std::vector<Editor>& all, const std::string& dir, Results& r, bool links) {
    // The rows go by size, then by kind of key, then by editor, which puts the programs to be
    // compared next to each other.
    for (const Size& size : {kClassic, kWhole})
        for (const bool pages : {false, true})
            for (const Editor& e : all)
                r.held.push_back(holdIn(e, dir, pages, size, 0));
    for (const bool pages : {false, true})
        for (const Editor& e : all) {
            if (!links) continue;
            HeldKey fast;
            // The full-speed run was already made above, so it is looked up and not repeated. The
            // slow runs are made at the standard size, hence the name for kClassic.
            for (const HeldKey& h : r.held)
                if (h.program == e.name && h.name == heldName(e, pages, kClassic)) fast = h;
            std::vector<HeldKey> slow;
            for (const long baud : kLinkBauds)
                slow.push_back(holdIn(e, dir, pages, kClassic, baud));
            r.linked.emplace_back(fast, slow);
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: quillow_bench PATH/TO/quillow [RUNS [PART...]]\n");
        return 2;
    }
    char resolved[4096];
    // Makes the path absolute, because each session starts the program in a directory of its own,
    // where a relative path would lead elsewhere.
    if (!::realpath(argv[1], resolved)) {
        std::fprintf(stderr, "quillow_bench: %s: not found\n", argv[1]);
        return 2;
    }
    const std::string quillow = resolved;
    Results r;
    r.shownAs = argv[1];
    // Text that is not a number reads as 0 and is raised to 1, so at least one sample is taken.
    r.runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    // The parts to run (all without any): steps, held, links, directories, times.
    const std::vector<std::string> parts(argv + std::min(argc, 3), argv + argc);
    // The names start at the third argument after the program's own name. With none given the list
    // is empty and each part runs.
    const auto part = [&](const char* name) {
        return parts.empty() || std::find(parts.begin(), parts.end(), name) != parts.end();
    };

    // One directory holds the full chart and the editors' texts, one the chart with full fields,
    // one starts empty for start-up and imports, and one receives the large directories.
    const std::string dir = makeDirectory(), fields = makeDirectory(), empty = makeDirectory(),
                      parent = makeDirectory();
    // The working directories go when the benchmark ends, however it ends.
    struct Remove {
        std::vector<std::string> dirs;
        // Runs on each return from main below this point, including the one after failed charts.
        // An empty name marks a directory that could not be made and is skipped.
        ~Remove() {
            for (const std::string& d : dirs)
                if (!d.empty()) std::filesystem::remove_all(d);
        }
    } remove{{dir, fields, empty, parent}};
    // The charts are made only once all four directories exist, and all the parts below work on
    // them, so a failure here ends the run with 1 and no report.
    if (dir.empty() || fields.empty() || empty.empty() || parent.empty() ||
        !makeChart(quillow, dir, "FULL", false) || !makeChart(quillow, fields, "FIELDS", true)) {
        std::fprintf(stderr, "quillow_bench: could not make the full charts with %s\n",
                     quillow.c_str());
        return 1;
    }
    // Both directories get the script since chartLaunch looks for it beside the chart. The octal
    // escapes produce the bytes of kShellMark, and the mode lets it be executed.
    for (const std::string& d : {dir, fields})
        writeFile(d + "/shell.sh", "#!/bin/sh\nprintf '\\033]2;quillow-bench-shell-done\\007'\n",
                  0755);
    // 200 Downs stay inside 300 lines, and 200 pages on a screen of 50 lines stay inside 10,000,
    // as a page moves fewer lines than the screen has.
    writeFile(dir + "/peer.txt", peerText(300));
    writeFile(dir + "/long.txt", peerText(10000));
    const std::vector<Editor> all = editors(quillow);
    if (part("steps")) {
        MainSession m = quillowSteps(quillow, dir, r.runs);
        r.steps = m.steps;
        r.timings = m.timings;
        r.counts = m.counts;
        r.peakKb = m.peakKb;
        // Added after r.counts has been assigned, which would otherwise overwrite it. The call
        // also fills the second peak.
        r.counts.push_back(undoFilled(quillow, dir, r.undoPeakKb));
        for (const Step& s : fullFieldSteps(quillow, fields))
            r.steps.push_back(s);
        for (const Step& s : wholeWindowSteps(quillow, dir))
            r.steps.push_back(s);
        // Last in this part, because it selects its rows for quillow from the steps gathered
        // above.
        peerRows(all, dir, r);
    }
    // The slow links hang on the held keys: they are measured inside heldRows, so the part links
    // takes effect only when held runs as well.
    if (part("held")) heldRows(all, dir, r, part("links"));
    if (part("directories"))
        r.directory = directoryStates(quillow, makeDirectories(parent, dir + "/FULL.FLW"), r.runs,
                                      std::min(r.runs, 5));
    if (part("times")) {
        // Put in front of the times from the session, so the table opens with the start-up. It
        // also has to run before the imports below, which write files into the same directory.
        r.timings.insert(r.timings.begin(), startUp(quillow, empty, r.runs));
        // The row for scale goes directly after the start-up and is left out on a system without
        // /bin/echo.
        if (::access("/bin/echo", X_OK) == 0)
            r.timings.insert(r.timings.begin() + 1, startUpOfEcho(empty, r.runs));
        r.timings.push_back(flowGraph(quillow, dir, r.runs));
        r.timings.push_back(flowCheck(quillow, dir, r.runs));
        r.replays = keyReplays(quillow);
        const std::vector<BenchDescription> described = benchDescriptions();
        // Two of the four descriptions are timed as a user would run them, each with its own
        // target; all four are then laid out in-process.
        r.timings.push_back(importDescribed(
            quillow, empty, r.runs, described[0],
            "--import of a description of 40 nodes and 60 edges until the chart is written",
            kTargetImportMs));
        r.timings.push_back(importDescribed(
            quillow, empty, r.runs, described[3],
            "--import of a realistic process of 40 nodes and 60 edges until the chart is written",
            kTargetRealisticImportMs));
        for (const BenchDescription& d : described)
            r.importWork.push_back(importInProcess(quillow, empty, r.runs, d));
    }
    printReport(r);
    // The same test that chose the report's last sentence, so the status and the text agree. 1 and
    // 2 are taken by failed charts and wrong arguments.
    return allMet(r) ? 0 : 3;
}
