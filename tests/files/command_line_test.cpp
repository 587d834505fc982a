/*
 * Starts the program with a chart path as its argument and checks what is left when the keys run
 * out: the chart's name, the working directory, cell A1, the save path, the bottom line and the
 * changes mark. A table of arguments goes through one loop that restarts the program for each row.
 * A second test follows a new chart through its first save, and the last calls the file name check
 * directly, without a run.
 */
#include "files/chart_file_fixture.h"

#include "chart/modified.h"
#include "files/command_line_chart.h"
#include "files/current_file.h"
#include "os/errors.h"
#include "services/messages.h"
#include "services/status_line.h"

namespace {

namespace fs = std::filesystem;

class CommandLineTest : public ChartFileFixture {};

// One argument and the state expected after the run. A refused row expects NONAME.FLW, an empty A1
// and the directory it started in; no row is both refused and fresh.
struct CommandLineCase {
    const char* what;
    const char* from; // the directory the program starts in, below the test's own
    std::string argument;
    const char* name;   // currentFileName afterwards
    const char* in;     // the current directory afterwards, below the test's own
    bool refused;       // message 6 was shown
    const char* a1;     // A1's text afterwards
    bool fresh = false; // the note that the chart is new was shown
};

TEST_F(CommandLineTest, TheChartNamedOnTheCommandLine) {
    // The rows change the working directory, so paths in the test are built from this absolute
    // root.
    const std::string root = dir;
    fs::create_directories(root + "/charts");
    fs::create_directories(root + "/x");
    fs::create_directories(root + "/a");
    // Each file's A1 text tells which one was opened: the argument "plan" must give "bare", so an
    // extension added on the way would show up as "here".
    writeFile(root + "/plan.flw", fileRecord(1, "here", 0, 0));
    writeFile(root + "/charts/plan.flw", fileRecord(1, "charts", 0, 0));
    writeFile(root + "/x/plan.flw", fileRecord(1, "x", 0, 0));
    writeFile(root + "/plan", fileRecord(1, "bare", 0, 0));
    // Both long names exist on disk, so their refusal comes from the name and not from a missing
    // file.
    writeFile(root + "/verylongname.flw", fileRecord(1, "long", 0, 0));
    writeFile(root + "/charts/verylongname.flw", fileRecord(1, "long", 0, 0));
    fs::create_directories(root + "/sub.flw");
    // The link's target is never created. A name with no entry at all starts a new chart, but this
    // one must be refused.
    fs::create_symlink(root + "/nothing-here.flw", root + "/link.flw");

    // For example, "../x/plan.flw" started in /a must end in /x as PLAN.FLW with "x" in A1, while
    // "charts/verylongname.flw" must leave the directory at the root although /charts exists.
    const CommandLineCase cases[] = {
        {"lower case is upper-cased", "", "plan.flw", "PLAN.FLW", "", false, "here"},
        {"no extension", "", "plan", "PLAN", "", false, "bare"},
        {"missing file: a new chart", "", "missing.flw", "MISSING.FLW", "", false, "(empty)", true},
        {"a directory of that name", "", "sub.flw", "NONAME.FLW", "", true, "(empty)"},
        {"a dangling link of that name", "", "link.flw", "NONAME.FLW", "", true, "(empty)"},
        {"directory part", "", "charts/plan.flw", "PLAN.FLW", "/charts", false, "charts"},
        {"parent directory", "/a", "../x/plan.flw", "PLAN.FLW", "/x", false, "x"},
        {"absolute path", "/a", root + "/charts/plan.flw", "PLAN.FLW", "/charts", false, "charts"},
        {"missing in the directory named", "", "charts/gone.flw", "GONE.FLW", "/charts", false,
         "(empty)", true},
        {"directory that cannot be entered", "", "nowhere/plan.flw", "NONAME.FLW", "", true,
         "(empty)"},
        {"name longer than 8.3", "", "verylongname.flw", "NONAME.FLW", "", true, "(empty)"},
        {"long name: no directory change", "", "charts/verylongname.flw", "NONAME.FLW", "", true,
         "(empty)"},
        {"extension too long", "", "plan.flws", "NONAME.FLW", "", true, "(empty)"},
        {"blank in the name", "", "my plan.flw", "NONAME.FLW", "", true, "(empty)"},
        {"no last component", "", "charts/", "NONAME.FLW", "", true, "(empty)"},
        {"empty argument", "", "", "NONAME.FLW", "", true, "(empty)"},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        keys.bottomLines.clear();
        // Has to come before the settings are written: their name is relative, and they belong in
        // the directory the program starts in.
        fs::current_path(root + c.from);
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start();
        // Enter answers the message; the note of a new chart asks for no key, and goes
        // with the next (Esc, which cancels nothing here).
        keys.queue(c.refused ? key::Enter : key::Esc);
        EXPECT_EQ(run({c.argument}), kInputEnded);
        EXPECT_EQ(currentFileName, c.name);
        EXPECT_EQ(fs::current_path().string(), root + c.in);
        bool shown = false, fresh = false;
        for (const std::string& line : keys.bottomLines) {
            // rfind from position 0 is a prefix test, so whatever follows the message on the line
            // doesn't matter.
            shown = shown || line.rfind(messageText(msg::CannotAccessFile), 0) == 0;
            fresh = fresh || line.rfind(std::string(c.name) + " is a new chart", 0) == 0;
        }
        EXPECT_EQ(shown, c.refused);
        EXPECT_EQ(fresh, c.fresh);
        // The name is relative to the directory the run ended in, so charts/gone.flw is looked for
        // as GONE.FLW in /charts.
        EXPECT_TRUE(!c.fresh || !fs::exists(c.name)) << "nothing is written before Save";
        EXPECT_EQ(textAt(0, 0), c.a1);
        EXPECT_EQ(savePath, root + c.in + "/" + c.name);
        EXPECT_EQ(text(25, 1, static_cast<int>(statusLine.size())), statusLine);
        EXPECT_EQ(statusLine.substr(statusLine.size() - std::string(c.name).size()), c.name);
        EXPECT_EQ(chartModified, 0);
        EXPECT_EQ(osErrorIndicator(), 0);
        EXPECT_EQ(keys.pending(), 0u);
    }
    fs::current_path(root);
}

// The note that the chart is new takes no key: the first key places a symbol, and the
// status line takes the bottom line back.
TEST_F(CommandLineTest, ANewChartIsWrittenByItsFirstSave) {
    // startAtRest would use up the run before the keys and the hook below are in place.
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start();
    keys.queue({'1', key::F2});
    std::vector<std::string> bottom;
    // The sample is 55 columns wide, exactly the length of the note expected below.
    keys.beforeEachKey = [&] { bottom.push_back(text(25, 1, 55)); };
    EXPECT_EQ(run({"new.flw"}), kInputEnded);
    EXPECT_EQ(currentFileName, "NEW.FLW");
    ASSERT_TRUE(fs::exists("NEW.FLW"));
    // One cell makes one record: 2 bytes of symbol, 122 of text and 2 each for column and row.
    EXPECT_EQ(fs::file_size("NEW.FLW"), 128u);
    EXPECT_EQ(chartModified, 0);
    ASSERT_GE(bottom.size(), 3u);
    EXPECT_EQ(bottom[1], "NEW.FLW is a new chart: nothing is written before Save.");
    EXPECT_EQ(bottom[2].substr(0, statusLine.size()), statusLine);
}

// A name has one to eight characters, and a dot must be followed by one to three more:
// "ABCDEFGH.ABC" just fits, "ABCDEFGHI" and "A." fail. Lower case passes. The name with \xC3\xA9
// has only five bytes before its dot, so its bytes are refused, not its length.
TEST_F(CommandLineTest, DosFileNames) {
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"PLAN.FLW", true}, {"ABCDEFGH.ABC", true}, {"A", true},
        {"A~1.F$", true},   {"(X)_-@.{}!", true},   {"ABCDEFGHI", false},
        {"A.ABCD", false},  {"A.", false},          {".FLW", false},
        {"A..B", false},    {"A.B.C", false},       {"A+B.FLW", false},
        {"A*.FLW", false},  {"A?.FLW", false},      {"A\\B.FLW", false},
        {"A:B", false},     {"A\x01.FLW", false},   {"\xC3\xA9T\xC3\xA9.FLW", false},
        {"A B.FLW", false}, {"A;B", false},         {"", false},
        {"ZOO.FLW", true},  {"O'NEIL.FLW", true},   {"zoo.flw", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isDosFileName(c.name), c.valid) << c.name;
}

} // namespace
