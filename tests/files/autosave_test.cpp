// The autosave and the recovery file's names: written while no key waits, never through
// a link nor over a file this run did not write, removed once the changes are saved or
// given up, and named at the next start.

#include "files/chart_file_fixture.h"

#include "chart/modified.h"
#include "editing/cursor.h"
#include "files/autosave.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "files/recovery_file.h"
#include "os/errors.h"
#include "os/file_hold.h"
#include "services/messages.h"
#include "services/status_line.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kInterval = static_cast<int>(kAutosaveIntervalMs);

class AutosaveTest : public ChartFileFixture {
  protected:
    // Start-up in the unnamed chart, then the keys, run until they run out.
    void runKeys(const std::function<void()>& queue, std::vector<std::string> args = {}) {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start();
        queue();
        ASSERT_EQ(run(std::move(args)), kInputEnded);
    }
    // Opens the file like a chart named on the command line; how many cells it holds.
    std::size_t loadBackCells(const std::string& name) {
        restart();
        startAtRest({name});
        std::size_t n = 0;
        for (int column = 0; column < kChartColumns; ++column)
            for (int row = 0; row < kChartRows; ++row)
                n += cellAt(column, row) != nullptr;
        return n;
    }
    static std::size_t records(const std::string& name) {
        return fs::exists(name) ? fs::file_size(name) / kChartRecordSize : 0;
    }
};

TEST_F(AutosaveTest, WrittenOnlyAfterTheIntervalWithoutAKey) {
    const struct {
        const char* what;
        int pause;        // after placing one symbol
        std::size_t held; // records in NONAME.SAV at the end
    } cases[] = {
        {"a pause shorter than the interval", kInterval - 1000, 0},
        {"the interval without a key", kInterval + 5000, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        fs::remove("NONAME.SAV");
        runKeys([&] {
            keys.queue('1');
            keys.queuePause(c.pause);
        });
        EXPECT_EQ(records("NONAME.SAV"), c.held);
        EXPECT_EQ(chartModified, 1);
    }
}

TEST_F(AutosaveTest, AtMostOnceInTheIntervalAndNoLaterThanItAfterAChange) {
    runKeys([&] {
        keys.queue('1');
        keys.queuePause(kInterval + 1000); // written: one record
        keys.queue(key::Right);
        keys.queue('2');
        keys.queuePause(kInterval / 2); // too soon for the second change
    });
    EXPECT_EQ(records("NONAME.SAV"), 1u);
    restart();
    fs::remove("NONAME.SAV");
    runKeys([&] {
        keys.queue('1');
        keys.queuePause(kInterval + 1000);
        keys.queue(key::Right);
        keys.queue('2');
        // Keys keep coming, but the pause that follows the interval writes the change.
        for (int i = 0; i < 10; ++i) {
            keys.queuePause(kInterval / 10);
            keys.queue(key::Left);
            keys.queue(key::Right);
        }
        keys.queuePause(10);
    });
    EXPECT_EQ(records("NONAME.SAV"), 2u);
    EXPECT_EQ(loadBackCells("NONAME.SAV"), 2u);
}

// The autosave's interval holds in every state with unsaved changes: also while F8's
// interpreter runs and while a printer takes no bytes. The interval passes just before
// the command's key; what the recovery file holds is looked at while the command waits.
TEST_F(AutosaveTest, WrittenWhileTheInterpreterRunsOrAPrintStalls) {
    ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
    writeFile("shell.sh", "#!/bin/sh\n/bin/sleep 0.3\n[ -f NONAME.SAV ] && : > seen\n");
    ::chmod("shell.sh", 0755);
    const char* saved = std::getenv("COMSPEC");
    ::setenv("COMSPEC", (dir + "/shell.sh").c_str(), 1);
    // F8: the interpreter itself looks.
    const int before = keys.keysRead;
    runKeys([&] {
        keys.queue({'1', key::F8});
        keys.beforeEachKey = [&] {
            if (keys.keysRead == before + 2) ScriptBackend::now += kInterval + 1000;
        };
    });
    EXPECT_TRUE(fs::exists("seen")) << "nothing was autosaved while the interpreter ran";
    if (saved)
        ::setenv("COMSPEC", saved, 1);
    else
        ::unsetenv("COMSPEC");

    // Alt+P P to a pipe nobody reads: a reader looks once the file is there, or after
    // three seconds, and only then takes the printout.
    restart();
    fs::remove("NONAME.SAV");
    const int reader = ::open("PIPE", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::atomic<bool> finished{false}, seenStalled{false};
    std::thread drain([&] {
        for (int i = 0; i < 300 && !finished && !fs::exists(dir + "/NONAME.SAV"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seenStalled = fs::exists(dir + "/NONAME.SAV");
        char buffer[4096];
        while (!finished)
            if (::read(reader, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    writeFile("QLW.CNF", "0 0 \x0f PIPE");
    start();
    keys.queue({'1', key::AltP, 'p'});
    const int printing = keys.keysRead;
    keys.beforeEachKey = [&] {
        if (keys.keysRead == printing + 3) ScriptBackend::now += kInterval + 1000;
    };
    EXPECT_EQ(run(), kInputEnded);
    finished = true;
    drain.join();
    ::close(reader);
    keys.beforeEachKey = nullptr;
    EXPECT_TRUE(seenStalled) << "nothing was autosaved while the printout stalled";
}

TEST_F(AutosaveTest, RemovedWhenSavedOrGivenUp) {
    const struct {
        const char* what;
        std::vector<KeyCode> keys;
    } cases[] = {
        {"F5 saves", {key::F5, 'p', 'l', 'a', 'n', key::Enter}},
        {"N at Save file? before New file", {key::F4, 'n'}},
        {"N at Save file? before Load", {key::F3, 'n', key::Esc}},
        {"Alt+U back to the chart as it started", {key::AltU}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeFile("OTHER.FLW", "");
        writeFile("KEEP.SA1", "someone else's");
        runKeys([&] {
            keys.queue('1');
            keys.queuePause(kInterval + 1000);
            for (KeyCode k : c.keys)
                keys.queue(k);
        });
        EXPECT_FALSE(fs::exists("NONAME.SAV"));
        EXPECT_EQ(readFile("KEEP.SA1"), "someone else's");
        EXPECT_EQ(chartModified, 0);
    }
}

TEST_F(AutosaveTest, NeverThroughALinkNorOverAnEarlierSessionsFile) {
    writeFile("target", "the link's target");
    fs::create_symlink("target", "NONAME.SAV");
    writeFile("NONAME.SA1", "an earlier session's");
    runKeys([&] {
        keys.queue('1');
        keys.queuePause(kInterval + 1000);
        keys.queue('2');
        keys.queuePause(kInterval + 1000); // the same file again: this run wrote it
    });
    EXPECT_EQ(readFile("target"), "the link's target");
    EXPECT_TRUE(fs::is_symlink("NONAME.SAV"));
    EXPECT_EQ(readFile("NONAME.SA1"), "an earlier session's");
    EXPECT_EQ(records("NONAME.SA2"), 1u);
    EXPECT_FALSE(fs::exists("NONAME.SA3"));
    // A signal now replaces the file this run wrote.
    EXPECT_EQ(writeRecoveryFile().path, dir + "/NONAME.SA2");

    // Every name taken: nothing is written, and the line on standard error says so.
    for (int n = 3; n <= 9; ++n)
        fs::create_directory("NONAME.SA" + std::to_string(n));
    forgetRecoveryFile();
    const RecoveryOutcome outcome = writeRecoveryFile();
    EXPECT_EQ(outcome.result, RecoveryOutcome::Failed);
    EXPECT_TRUE(outcome.allTaken);
    EXPECT_EQ(recoveryReport(outcome), "quillow: the unsaved changes could not be kept in " + dir +
                                           "/NONAME.SAV: it and .SA1 to .SA9 hold earlier files\n");
}

// A file's time as the listing shows it, made here with strftime: this year's with
// its hour and minute, an older one with its year.
std::string listedTime(time_t when) {
    tm at{}, today{};
    const time_t now = ::time(nullptr);
    ::localtime_r(&when, &at);
    ::localtime_r(&now, &today);
    char text[32];
    std::strftime(text, sizeof text, at.tm_year == today.tm_year ? "%b %-d %H:%M" : "%b %-d %Y",
                  &at);
    return text;
}

// Whatever its age beside the chart's, a recovery file no run holds is named with its
// time at every start: the changes in it are nowhere else.
TEST_F(AutosaveTest, TheNextStartNamesARecoveryFileWhateverItsAge) {
    writeFile("PLAN.FLW", fileRecord(1, "saved", 0, 0));
    writeFile("PLAN.SAV", fileRecord(1, "unsaved", 0, 0));
    const time_t now = ::time(nullptr);
    const struct {
        const char* what;
        time_t chart, recovery;
    } cases[] = {
        {"newer than the chart", now - 100, now - 10},
        {"older than the chart", now - 10, now - 100},
        {"of an earlier year", now - 10, 1583150700}, // 2 March 2020, 12:05 UTC
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        const timeval chart[2] = {{c.chart, 0}, {c.chart, 0}};
        const timeval recovery[2] = {{c.recovery, 0}, {c.recovery, 0}};
        ::utimes("PLAN.FLW", chart);
        ::utimes("PLAN.SAV", recovery);
        keys.bottomLines.clear();
        runKeys([] {}, {"plan.flw"});
        const std::string notice =
            "Unsaved changes from " + listedTime(c.recovery) + " are in PLAN.SAV.";
        bool shown = false;
        for (const std::string& line : keys.bottomLines)
            shown = shown || line.rfind(notice, 0) == 0;
        EXPECT_TRUE(shown) << notice;
        EXPECT_EQ(textAt(0, 0), "saved"); // the chart named is opened, as ever
        EXPECT_EQ(readFile("PLAN.SAV"), fileRecord(1, "unsaved", 0, 0));
    }
    // Opened itself, a recovery file is no earlier session of its own.
    restart();
    keys.bottomLines.clear();
    runKeys([] {}, {"plan.sav"});
    for (const std::string& line : keys.bottomLines)
        EXPECT_EQ(line.find("Unsaved changes"), std::string::npos) << line;
}

// Sets a file's times to this many seconds before the test began, so that names and
// times stay together across a minute's turn.
const time_t testBegan = ::time(nullptr);
void age(const std::string& name, int secondsAgo) {
    const timeval when[2] = {{testBegan - secondsAgo, 0}, {testBegan - secondsAgo, 0}};
    ::utimes(name.c_str(), when);
}

// Whether a message beginning with text waited on the bottom line.
bool shownOn(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.rfind(text, 0) == 0) return true;
    return false;
}

// Two runs on one chart: the first autosaves, the second saves the chart, then the
// first is killed. Its recovery file is older than the chart, and the next start names it.
TEST_F(AutosaveTest, ARunKilledAfterAnotherSavedTheChartIsNamedAtTheNextStart) {
    writeFile("PLAN.FLW", fileRecord(1, "saved", 0, 0));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t first = ::fork();
    if (first == 0) {
        ::close(ready[0]);
        runKeys(
            [this] {
                keys.queue({key::Right, '1'});
                keys.queuePause(kInterval + 1000);
            },
            {"plan.flw"});
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(records("PLAN.SAV"), 2u);
    // A second later, so that the chart is plainly the newer.
    ScriptBackend::now += 1000;
    const timeval earlier[2] = {{testBegan - 60, 0}, {testBegan - 60, 0}};
    ::utimes("PLAN.SAV", earlier);
    runKeys([this] { keys.queue({key::Enter, key::Down, '2', key::F2}); }, {"plan.flw"});
    EXPECT_EQ(chartModified, 0);
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    ::close(ready[0]);

    restart();
    keys.bottomLines.clear();
    runKeys([] {}, {"plan.flw"});
    EXPECT_TRUE(shownOn(keys.bottomLines, "Unsaved changes from " + listedTime(testBegan - 60) +
                                              " are in PLAN.SAV."));
    EXPECT_EQ(records("PLAN.SAV"), 2u);
}

// Recovery files pile up after crashes: start-up names every one, says how many and
// when the newest was written; with all ten names taken it says that none can be written.
TEST_F(AutosaveTest, TheStartNamesEveryEarlierRecoveryFile) {
    const std::string prefix = "Unsaved changes up to " + listedTime(testBegan - 10) + ": ";
    const std::string noName = "No recovery file can be kept: PLAN.SAV to .SA9 are taken.";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, int>> files; // name, seconds ago
        std::string shown;
        bool allTaken;
    } cases[] = {
        {"three, the newest .SA2",
         {{"PLAN.SAV", 30}, {"PLAN.SA1", 20}, {"PLAN.SA2", 10}},
         prefix + "3 in PLAN.SA2, .SAV, .SA1.",
         false},
        {"two newer, one older than the chart",
         {{"PLAN.SAV", 10}, {"PLAN.SA1", 500}, {"PLAN.SA3", 20}},
         prefix + "3 in PLAN.SAV, .SA1, .SA3.",
         false},
        {"all ten",
         {{"PLAN.SAV", 20},
          {"PLAN.SA1", 20},
          {"PLAN.SA2", 20},
          {"PLAN.SA3", 20},
          {"PLAN.SA4", 20},
          {"PLAN.SA5", 20},
          {"PLAN.SA6", 20},
          {"PLAN.SA7", 20},
          {"PLAN.SA8", 20},
          {"PLAN.SA9", 10}},
         prefix + "10 in PLAN.SA9, .SAV-.SA8.",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind("PLAN.", 0) == 0) fs::remove(entry.path());
        writeFile("PLAN.FLW", fileRecord(1, "saved", 0, 0));
        age("PLAN.FLW", 100);
        for (const auto& [name, secondsAgo] : c.files) {
            writeFile(name, fileRecord(1, "unsaved", 0, 0));
            age(name, secondsAgo);
        }
        keys.bottomLines.clear();
        runKeys([this] { keys.queue({key::Enter, key::Enter}); }, {"plan.flw"});
        EXPECT_TRUE(shownOn(keys.bottomLines, c.shown));
        EXPECT_EQ(shownOn(keys.bottomLines, noName), c.allTaken);
    }
}

// While the program runs: names taken since start-up are told once the autosave finds
// none free, at rest, once.
TEST_F(AutosaveTest, AllRecoveryNamesTakenWhileRunningIsToldOnce) {
    const std::string noName = "No recovery file can be kept: NONAME.SAV to .SA9 are taken.";
    runKeys([&] {
        keys.queue('1');
        keys.beforeEachKey = [&] {
            if (fs::exists("NONAME.SA9")) return;
            for (int n = 0; n <= 9; ++n)
                writeFile(recoveryFileName("NONAME.FLW", n), "another run's");
        };
        keys.queuePause(kInterval + 1000);
        keys.queue({key::Right, key::Enter}); // the second key for the message
        keys.queuePause(kInterval + 1000);
        keys.queue(key::Left);
    });
    keys.beforeEachKey = nullptr;
    int shown = 0;
    std::string last;
    for (const std::string& line : keys.bottomLines) {
        shown += line.rfind(noName, 0) == 0 && last.rfind(noName, 0) != 0;
        last = line;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(readFile("NONAME.SAV"), "another run's");
}

// Two runs on one chart: a recovery file that another run still holds tells the second
// run, at start-up and at Load, that the chart is open there.
TEST_F(AutosaveTest, AChartOpenInAnotherRunIsNamedWithItsProcess) {
    writeFile("PLAN.FLW", fileRecord(1, "saved", 0, 0));
    writeFile("PLAN.SAV", fileRecord(1, "the other run's", 0, 0));
    age("PLAN.FLW", 10);
    age("PLAN.SAV", 100); // older than the chart: it is the holder that tells
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        osHoldFile("PLAN.SAV");
        (void)!::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    const std::string notice =
        "PLAN.FLW is open in another QUILLOW, process " + std::to_string(other) + ".";
    keys.bottomLines.clear();
    runKeys([] {}, {"plan.flw"});
    EXPECT_TRUE(shownOn(keys.bottomLines, notice));
    EXPECT_FALSE(shownOn(keys.bottomLines, "Unsaved changes"));

    restart();
    keys.bottomLines.clear();
    runKeys([this] { keys.queue({key::F3, key::Enter}); });
    EXPECT_EQ(currentFileName, "PLAN.FLW");
    EXPECT_TRUE(shownOn(keys.bottomLines, notice));

    // Once that run has ended its file is an earlier session's like any other.
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
    restart();
    keys.bottomLines.clear();
    runKeys([] {}, {"plan.flw"});
    EXPECT_FALSE(shownOn(keys.bottomLines, "PLAN.FLW is open"));
    ::close(ready[0]);
    ::close(ready[1]);

    // And this run holds the recovery file it writes, for another run to see.
    restart();
    runKeys([this] {
        keys.queue('1');
        keys.queuePause(kInterval + 1000);
    });
    ASSERT_TRUE(fs::exists("NONAME.SAV"));
    const pid_t asker = ::fork();
    if (asker == 0) ::_exit(osFileHolder("NONAME.SAV") == ::getppid() ? 0 : 1);
    int status = 0;
    ::waitpid(asker, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run does not hold its file";
}

unsigned long long inodeOf(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 ? st.st_ino : 0;
}
unsigned long long firstInode = 0;

// Calls of the recovery file's new file made while the fault hook counts them; each
// fails. Past 50 the run is ended: a busy loop would never end by itself.
int recoveryAttempts = 0;
int failRecoveryFiles(OsCall call, const std::string& name) {
    if (call != OsCall::Open || name.find("NONAME.SAV") == std::string::npos) return 0;
    if (++recoveryAttempts > 50) throw InputEnded{InputEnded::KeysRanOut, 0};
    return EACCES;
}

// When the recovery file is written, and under which name: each row a scenario.
TEST_F(AutosaveTest, WhenAndWhereTheRecoveryFileIsWritten) {
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::function<void(ScriptBackend&)> queue;
        std::function<void()> check;
        std::vector<std::string> args;
    } cases[] = {
        {"after a save the next change waits its own interval",
         [] {},
         [](ScriptBackend& k) {
             k.queue('1');
             k.queuePause(kInterval + 1000);
             k.queue({key::F5, 'p', 'l', 'a', 'n', key::Enter});
             k.queuePause(kInterval + 10000); // nothing unsaved meanwhile
             k.queue({key::Right, '2'});
             k.queuePause(kInterval - 1000);
         },
         [] { EXPECT_FALSE(fs::exists("PLAN.SAV")) << "written before the change was 30 s old"; },
         {}},
        {"nothing is rewritten while nothing changed",
         [] {},
         [](ScriptBackend& k) {
             k.queue('1');
             k.queuePause(kInterval + 1000);
             k.queue(key::Right); // the file written is noted, then three intervals pass
             k.queuePause(3 * kInterval);
         },
         [] { EXPECT_EQ(inodeOf("NONAME.SAV"), firstInode); },
         {}},
        {"a recovery file that cannot be written is tried again after the interval",
         [] {
             recoveryAttempts = 0;
             osSetFaultHook(failRecoveryFiles);
         },
         [](ScriptBackend& k) {
             k.queue('1');
             k.queuePause(2 * kInterval + 5000);
         },
         [] {
             osSetFaultHook(nullptr);
             EXPECT_EQ(recoveryAttempts, 2);
         },
         {}},
        {"a file another process put at our path is neither replaced nor removed",
         [] {},
         [](ScriptBackend& k) {
             k.queue('1');
             k.queuePause(kInterval + 1000);
             k.queue({key::Right, '2'});
             k.queuePause(kInterval + 1000);
             k.queue({key::F5, 'p', 'l', 'a', 'n', key::Enter});
             const int first = k.keysRead;
             k.beforeEachKey = [&k, first] {
                 // After the first autosave, another process puts its own file there.
                 if (k.keysRead != first + 2) return;
                 writeFile("theirs", "another process's");
                 fs::rename("theirs", "NONAME.SAV");
             };
         },
         [] {
             EXPECT_EQ(readFile("NONAME.SAV"), "another process's");
             EXPECT_FALSE(fs::exists("NONAME.SA1")); // this run's, removed by the save
             EXPECT_TRUE(fs::exists("PLAN.FLW"));
         },
         {}},
        {"a change redone after undoing back to the saved chart",
         [] { writeFile("PLAN.FLW", fileRecord(1, "saved", 0, 0)); },
         [](ScriptBackend& k) {
             k.queue({key::Right, '2'});
             k.queuePause(kInterval + 1000); // written, then removed by the undo
             k.queue({key::AltU, key::AltE});
             k.queuePause(kInterval + 1000);
         },
         [] { EXPECT_EQ(records("PLAN.SAV"), 2u); },
         {"PLAN.FLW"}},
        {"PLAN.SA9 when .SAV to .SA8 are taken",
         [] {
             writeFile("PLAN.FLW", "");
             for (int n = 0; n <= 8; ++n)
                 writeFile(recoveryFileName("PLAN.FLW", n), "earlier");
         },
         [](ScriptBackend& k) {
             k.queue({key::Enter, key::Enter, '1'}); // the start-up notice, then a change
             k.queuePause(kInterval + 1000);
         },
         [] {
             EXPECT_EQ(records("PLAN.SA9"), 1u);
             EXPECT_EQ(readFile("PLAN.SA8"), "earlier");
         },
         {"PLAN.FLW"}},
        {"after New path the old directory's recovery file goes",
         [] { fs::create_directory("SUB"); },
         [](ScriptBackend& k) {
             k.queue('1');
             k.queuePause(kInterval + 1000);
             k.queue({key::F6, 'S', 'U', 'B', key::Enter, key::Right, '2'});
             k.queuePause(kInterval + 1000);
         },
         [this] {
             EXPECT_FALSE(fs::exists(dir + "/NONAME.SAV"));
             EXPECT_EQ(records(dir + "/SUB/NONAME.SAV"), 2u);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        fs::current_path(dir);
        for (const auto& entry : fs::directory_iterator(dir)) {
            const std::string name = entry.path().filename().string();
            if (name != ".shipped" && name != "QLW.CNF") fs::remove_all(entry.path());
        }
        c.prepare();
        firstInode = 0;
        keys.beforeEachKey = [] {
            // The file the first autosave wrote, for the row that asks.
            if (firstInode == 0) firstInode = inodeOf("NONAME.SAV");
        };
        runKeys([&] { c.queue(keys); }, c.args);
        keys.beforeEachKey = nullptr;
        c.check();
    }
}

// Another run puts its file at the free recovery name between the look and the last
// step: that file stays, and the recovery file takes the next free name.
int plantAtTheRecoveryName(OsCall call, const std::string& name) {
    if (call != OsCall::Rename || !name.ends_with("/NONAME.SAV") || fs::exists(name)) return 0;
    std::FILE* f = std::fopen(name.c_str(), "w");
    std::fputs("another run's", f);
    std::fclose(f);
    return 0;
}

TEST_F(AutosaveTest, ARecoveryNameTakenAtTheLastStepIsLeftForTheNext) {
    osSetFaultHook(plantAtTheRecoveryName);
    runKeys([&] {
        keys.queue('1');
        keys.queuePause(kInterval + 1000);
    });
    osSetFaultHook(nullptr);
    EXPECT_EQ(readFile("NONAME.SAV"), "another run's");
    EXPECT_EQ(records("NONAME.SA1"), 1u);
    EXPECT_EQ(recoveryFileWritten(), dir + "/NONAME.SA1");
}

// The next writes of the recovery file fail as on a full disk, this many of them.
int fullDiskWrites = 0;
int fullDisk(OsCall call, const std::string& name) {
    if (call != OsCall::Write || name.find("NONAME.SAV") == std::string::npos) return 0;
    return fullDiskWrites > 0 && fullDiskWrites-- ? ENOSPC : 0;
}

// A failed autosave is told on the bottom line once for a run of failures, and again
// when one works after them: a note that takes no key, gone with the next key, which
// does what it does. One that fails while F8's interpreter runs is told once it returns.
TEST_F(AutosaveTest, AFailedAutosaveIsToldUntilTheNextKeyOnceForARunOfFailures) {
    const std::string failed = "Autosave to NONAME.SAV failed: No space left on device.";
    const std::string works = "Autosave to NONAME.SAV works again.";
    writeFile("shell.sh", "#!/bin/sh\n/bin/sleep 0.2\n");
    ::chmod("shell.sh", 0755);
    ::setenv("COMSPEC", (dir + "/shell.sh").c_str(), 1);
    constexpr KeyCode kPause = 0; // the interval and a second without a key
    const struct {
        const char* what;
        std::vector<KeyCode> steps; // after '1'; each Up comes to see the line again
        // The bottom line as each of their keys comes, and as the keys run out: F the
        // failure, W that it works again, S the status line.
        const char* lines;
    } cases[] = {
        {"between keys",
         {kPause, key::Right, key::Up, kPause, key::Right, key::Up, kPause, key::Left, key::Up},
         "FSSSWSS"},
        {"while F8 runs",
         {key::F8, key::Right, key::Up, kPause, key::Right, key::Up, kPause, key::Left, key::Up},
         "SFSSSWSS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        fs::remove("NONAME.SAV");
        fullDiskWrites = 2;
        osSetFaultHook(fullDisk);
        const int before = keys.keysRead;
        std::vector<std::string> atKeys; // the bottom line as each key after '1' comes
        runKeys([&] {
            keys.queue('1');
            for (KeyCode k : c.steps) {
                if (k == kPause)
                    keys.queuePause(kInterval + 1000);
                else
                    keys.queue(k);
            }
            keys.beforeEachKey = [&] {
                const int read = keys.keysRead - before;
                // F8 comes as the interval passes: the autosave is due while it runs.
                if (c.steps[0] == key::F8 && read == 2) ScriptBackend::now += kInterval + 1000;
                const std::string line = text(25, 1, 66);
                if (read >= 2) atKeys.push_back(line.substr(0, line.find("  ")));
            };
        });
        keys.beforeEachKey = nullptr;
        osSetFaultHook(nullptr);
        std::vector<std::string> expected;
        for (const char* l = c.lines; *l; ++l)
            expected.push_back(*l == 'F' ? failed : *l == 'W' ? works : statusLine);
        EXPECT_EQ(atKeys, expected);
        // The keys that came with the notes did what they do.
        EXPECT_EQ(chartCursor.column, 1);
        EXPECT_EQ(records("NONAME.SAV"), 1u);
    }
    ::unsetenv("COMSPEC");
}

} // namespace
