// The recovery file: a run that ends by a signal, or by Alt+X twice from the
// small-window notice, keeps its unsaved changes in NAME.SAV beside the save path.

#include "files/chart_file_fixture.h"
#include "symbol_fixture.h"
#include "testing/fault_injection.h"

#include "chart/modified.h"
#include "chart/symbols.h"
#include "files/chart_file.h"
#include "files/recovery_file.h"
#include "os/errors.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Keys from a queue; when they run out the run ends as a terminal would end it.
class EndingBackend : public ScriptBackend {
  public:
    explicit EndingBackend(InputEnded end) : end_(end) {}
    KeyCode waitKey() override {
        if (pending() == 0) throw end_;
        return ScriptBackend::waitKey();
    }

  private:
    InputEnded end_;
};

// Every occupied cell: its place, symbol and text.
using Snapshot = std::vector<std::pair<int, std::string>>;
Snapshot snapshot() {
    Snapshot cells;
    for (int column = 0; column < kChartColumns; ++column)
        for (int row = 0; row < kChartRows; ++row)
            if (const CellRecord* cell = cellAt(column, row))
                cells.push_back({column * 1000 + row, std::to_string(cell->symbol) + ":" +
                                                          std::string(cellText(*cell))});
    return cells;
}

class RecoveryFileTest : public ChartFileFixture {
  protected:
    // Start-up, then these keys, then the run ends the way `end` says.
    int runEndingBy(InputEnded end, std::initializer_list<KeyCode> k,
                    std::vector<std::string> args = {}) {
        EndingBackend backend(end);
        backend.queue(' ');
        backend.queue(k);
        setConsoleBackend(&backend);
        const int code = run(std::move(args));
        keysLeft = backend.pending();
        setConsoleBackend(&keys);
        return code;
    }
    // Three cells with text, in the unnamed chart.
    int editAndEnd(InputEnded end) {
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        return runEndingBy(end, {'1', key::Right, '2', key::AltT, 'H', 'i', key::Enter, key::Down,
                                 key::altDigit(5)});
    }
    // Opens the file like a chart named on the command line; its cells.
    Snapshot loadBack(const std::string& name) {
        restart();
        startAtRest({name});
        return snapshot();
    }
    std::size_t keysLeft = 0;
};

TEST_F(RecoveryFileTest, SignalsAndLeavingFromTheNoticeKeepTheChart) {
    const struct {
        const char* what;
        InputEnded end;
        int code;
    } cases[] = {
        {"hang-up", {InputEnded::Signal, SIGHUP}, 128 + SIGHUP},
        {"SIGTERM", {InputEnded::Signal, SIGTERM}, 128 + SIGTERM},
        {"second Alt+X at the notice", {InputEnded::LeaveUnsaved, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        EXPECT_EQ(editAndEnd(c.end), c.code);
        const Snapshot before = snapshot();
        ASSERT_EQ(before.size(), 3u);
        EXPECT_EQ(recoveryOutcome.result, RecoveryOutcome::Written);
        EXPECT_EQ(recoveryOutcome.path, dir + "/NONAME.SAV");
        EXPECT_EQ(readFile("NONAME.SAV").size(), 3u * static_cast<std::size_t>(kChartRecordSize));
        EXPECT_EQ(chartModified, 1); // the chart itself was not saved
        EXPECT_FALSE(fs::exists("NONAME.FLW"));
        EXPECT_EQ(loadBack("NONAME.SAV"), before);
        fs::remove("NONAME.SAV");
    }
    // Only the recovery file: no temporary file stays behind.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".shipped", "QLW.CNF"}));
}

TEST_F(RecoveryFileTest, NothingIsWrittenWithoutUnsavedChanges) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    // Nothing changed, then a chart saved with F5 just before the signal.
    EXPECT_EQ(runEndingBy({InputEnded::Signal, SIGHUP}, {}), 128 + SIGHUP);
    EXPECT_EQ(recoveryOutcome.result, RecoveryOutcome::NothingUnsaved);
    restart();
    EXPECT_EQ(
        runEndingBy({InputEnded::Signal, SIGTERM}, {'1', key::F5, 'p', 'l', 'a', 'n', key::Enter}),
        128 + SIGTERM);
    EXPECT_TRUE(fs::exists("PLAN.FLW"));
    EXPECT_EQ(recoveryOutcome.result, RecoveryOutcome::NothingUnsaved);
    EXPECT_FALSE(fs::exists("PLAN.SAV"));
    EXPECT_FALSE(fs::exists("NONAME.SAV"));
}

TEST_F(RecoveryFileTest, ANamedChartKeepsItsChangesBesideItsFile) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    fs::create_directory("charts");
    const std::string original = fileRecord(1, "kept", 0, 0);
    writeFile("charts/plan.flw", original);
    EXPECT_EQ(runEndingBy({InputEnded::Signal, SIGQUIT}, {key::Right, '3'}, {"charts/plan.flw"}),
              128 + SIGQUIT);
    EXPECT_EQ(recoveryOutcome.path, dir + "/charts/PLAN.SAV");
    EXPECT_EQ(readFile(dir + "/charts/plan.flw"), original);
    const Snapshot before = snapshot();
    fs::current_path(dir);
    EXPECT_EQ(loadBack("charts/PLAN.SAV"), before);
    EXPECT_EQ(textAt(0, 0), "kept");
}

TEST_F(RecoveryFileTest, TextBeingTypedIsKept) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    const struct {
        const char* what;
        InputEnded end;
    } cases[] = {{"hang-up", {InputEnded::Signal, SIGHUP}},
                 {"end of the terminal's input", {InputEnded::HangUp, 0}},
                 {"second Alt+X at the notice", {InputEnded::LeaveUnsaved, 0}}};
    // What Enter would have kept.
    start({key::AltT, 'H', 'i', key::Enter});
    ASSERT_EQ(run(), kInputEnded);
    const std::string typed = textAt(0, 0);
    ASSERT_NE(typed.find("Hi"), std::string::npos);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        fs::remove("NONAME.SAV");
        runEndingBy(c.end, {key::AltT, 'H', 'i'});
        ASSERT_EQ(recoveryOutcome.result, RecoveryOutcome::Written);
        EXPECT_EQ(loadBack("NONAME.SAV").size(), 1u);
        EXPECT_EQ(textAt(0, 0), typed);
    }
}

TEST_F(RecoveryFileTest, ARecoveryThatCannotBeWrittenIsReported) {
    // An ordinary failure, and a device failure, whose handler would wait for a key
    // that nobody can press: both only fail, and leave nothing behind.
    const struct {
        OsCall call;
        int error;
    } faults[] = {{OsCall::Open, EACCES}, {OsCall::Write, EIO}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.error);
        restart();
        osInjectFault(f.call, f.error, ".SAV");
        EXPECT_EQ(editAndEnd({InputEnded::LeaveUnsaved, 0}), 1);
        EXPECT_EQ(recoveryOutcome.result, RecoveryOutcome::Failed);
        EXPECT_EQ(recoveryOutcome.path, dir + "/NONAME.SAV");
        EXPECT_EQ(recoveryOutcome.error, f.error);
        EXPECT_EQ(keysLeft, 0u);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 2);
    }
}

TEST_F(RecoveryFileTest, ASignalDuringAMessageInsideASaveLeavesNoTemporaryFile) {
    // The disk fails while the chart is written; its message waits for a key when the
    // hang-up comes.
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    osInjectFault(OsCall::Write, EIO, "PLAN.FLW");
    runEndingBy({InputEnded::Signal, SIGHUP}, {'1', key::F5, 'p', 'l', 'a', 'n', key::Enter});
    EXPECT_EQ(keysLeft, 0u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // The save under the new name did not succeed: the recovery file keeps the old one.
    EXPECT_EQ(names, (std::vector<std::string>{".shipped", "NONAME.SAV", "QLW.CNF"}));
}

// The recovery file follows the chart's name only once a save under it succeeded: after
// a failed Save as it stays PLAN.SAV, where the next start finds it.
TEST_F(RecoveryFileTest, AFailedSaveAsKeepsTheRecoveryFileUnderTheOldName) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    writeFile("PLAN.FLW", "");
    const auto runPlan = [&](bool saveFails) {
        EndingBackend backend({InputEnded::Signal, SIGTERM});
        backend.queue({' ', '1'});
        backend.queuePause(31000); // autosaved as PLAN.SAV
        backend.queue({key::F5, 'n', 'e', 'w', 'n', 'a', 'm', 'e', key::Enter});
        if (saveFails) backend.queue(key::Enter); // for the message
        backend.queue({key::Right, '2'});
        setConsoleBackend(&backend);
        const int code = run({"PLAN.FLW"});
        setConsoleBackend(&keys);
        return code;
    };
    osInjectFault(OsCall::Open, ENOSPC, "NEWNAME");
    EXPECT_EQ(runPlan(true), 128 + SIGTERM);
    osClearFaults();
    EXPECT_EQ(recoveryOutcome.path, dir + "/PLAN.SAV");
    EXPECT_FALSE(fs::exists("NEWNAME.SAV"));
    EXPECT_FALSE(fs::exists("NEWNAME.FLW"));
    EXPECT_EQ(loadBack("PLAN.SAV").size(), 2u);

    // Once a save under the new name succeeds, the old recovery file goes and the next
    // one follows the new name.
    restart();
    fs::remove("PLAN.SAV");
    EXPECT_EQ(runPlan(false), 128 + SIGTERM);
    EXPECT_EQ(recoveryOutcome.path, dir + "/NEWNAME.SAV");
    EXPECT_FALSE(fs::exists("PLAN.SAV"));
}

// The files that belong to a chart are as private as it: the recovery file and a new
// print file take the chart's mode; those of a chart without a file the umask's.
TEST_F(RecoveryFileTest, TheRecoveryAndPrintFilesTakeTheChartsMode) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    const mode_t mask = ::umask(022);
    const struct {
        const char* what;
        int chartMode; // -1: no chart file
        const char* stem;
        unsigned expected;
    } cases[] = {
        {"a private chart", 0600, "PLAN", 0600},
        {"a chart its group reads", 0640, "PLAN", 0640},
        {"no chart file yet", -1, "NONAME", 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        for (const char* name : {"PLAN.FLW", "PLAN.SAV", "PLAN.ASC", "NONAME.SAV", "NONAME.ASC"})
            fs::remove(name);
        std::vector<std::string> args;
        if (c.chartMode >= 0) {
            writeFile("PLAN.FLW", "");
            ::chmod("PLAN.FLW", static_cast<mode_t>(c.chartMode));
            args.push_back("PLAN.FLW");
        }
        runEndingBy({InputEnded::Signal, SIGHUP}, {'1', key::AltP, 'f'}, args);
        for (const std::string extension : {".SAV", ".ASC"}) {
            struct stat st {};
            ASSERT_EQ(::stat((c.stem + extension).c_str(), &st), 0) << extension;
            EXPECT_EQ(st.st_mode & 0777, c.expected) << extension;
        }
    }
    ::umask(mask);
}

TEST_F(RecoveryFileTest, ASignalDuringAMessageInsideAPrintToFileLeavesNoTemporaryFile) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    osInjectFault(OsCall::Write, EIO, "PLAN.ASC");
    runEndingBy({InputEnded::Signal, SIGHUP},
                {'1', key::F5, 'p', 'l', 'a', 'n', key::Enter, key::AltP, 'f'});
    EXPECT_EQ(keysLeft, 0u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".shipped", "PLAN.FLW", "QLW.CNF"}));
}

TEST_F(RecoveryFileTest, TheReportShowsOddBytesOfANameAsQuestionMarks) {
    RecoveryOutcome outcome;
    outcome.result = RecoveryOutcome::Written;
    outcome.path = "/tmp/a\x1b]0;owned\x07/NONAME.SAV";
    EXPECT_EQ(recoveryReport(outcome),
              "quillow: the unsaved changes are kept in /tmp/a?]0;owned?/NONAME.SAV\n");
    outcome.result = RecoveryOutcome::Failed;
    outcome.error = EACCES;
    outcome.path = "d\xc3\xa9/X.SAV";
    EXPECT_EQ(recoveryReport(outcome), "quillow: the unsaved changes could not be kept in d?"
                                       "?/X.SAV: " +
                                           osErrorText(EACCES) + "\n");
}

TEST_F(RecoveryFileTest, DataFilesComeFromTheStartDirectoryWhateverTheChartsDirectory) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    writeFile("QLW.SYM", symbolFile(symbolBytes("MINE", 10, 1, 1)));
    fs::create_directory("charts");
    writeFile("charts/QLW.SYM", symbolFile(symbolBytes("THEIRS", 10, 1, 1)));
    writeFile("charts/plan.flw", fileRecord(1, "x", 0, 0));
    start();
    ASSERT_EQ(run({"charts/plan.flw"}), kInputEnded);
    EXPECT_EQ(fs::current_path(), fs::path(dir) / "charts");
    ASSERT_NE(symbolRecord(1), nullptr);
    EXPECT_STREQ(symbolRecord(1)->picture, "MINE");
}

} // namespace
