/*
 * Opens Mermaid descriptions as charts and checks the laid-out cells, the name the chart gets and
 * the files left on disk. Most tests write a description, call openWith() to run the program on
 * it, and then read the globals and the grid. The others call the naming functions,
 * importCommand() or importFlowchart() directly. Together they hold to one rule: a chart file
 * already on disk is not overwritten by opening or importing a description.
 */
#include "files/chart_file_fixture.h"

#include "chart/cell_composition.h"
#include "chart/flow_graph.h"
#include "chart/modified.h"
#include "files/chart_file.h"
#include "files/current_file.h"
#include "flowchart/import.h"
#include "services/messages.h"
#include "services/status_line.h"
#include "shell/import_command.h"
#include "testing/fault_injection.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

class FlowchartOpenTest : public ChartFileFixture {
  protected:
    // The description must be on disk before this is called. The keys in then are handled once the
    // program is up, and a wrong exit is recorded without ending the test.
    void openWith(const std::string& argument, std::initializer_list<KeyCode> then = {}) {
        useShippedData();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start(then);
        EXPECT_EQ(run({argument}), kInputEnded);
    }
};

// Laid out, this takes three cells of the first column: the terminator in row 0, the line in row 1
// and the process in row 2.
constexpr const char* kDescription = "flowchart TD\nA([Start]) --> B[Work]\n";

TEST_F(FlowchartOpenTest, ADescriptionOpensLaidOutUnsavedUnderItsChartName) {
    writeFile("flow.mmd", kDescription);
    openWith("flow.mmd");
    EXPECT_EQ(currentFileName, "FLOW.FLW");
    EXPECT_EQ(savePath, dir + "/FLOW.FLW");
    // Modified without a key pressed, because the laid-out chart exists only in memory.
    EXPECT_EQ(chartModified, 1);
    ASSERT_NE(cellAt(0, 0), nullptr);
    EXPECT_EQ(cellAt(0, 0)->symbol, 3);
    // Five letters in 16 places leave 11 blanks; half of that, rounded down, puts 5 in front.
    EXPECT_EQ(typedFieldText(*cellAt(0, 0)), "     Start"); // centred in its 16 places
    EXPECT_EQ(cellAt(0, 1)->symbol, 8);
    EXPECT_EQ(typedFieldText(*cellAt(0, 2)), "       Work");
    EXPECT_FALSE(std::filesystem::exists("FLOW.FLW")) << "nothing is written until a save";
    // The chart is drawn: A1's terminator on the screen's first lines.
    EXPECT_EQ(text(1, 1, 22), "  .-------+--------.  ");
    EXPECT_EQ(text(2, 1, 22), " /      Start       \\ ");
}

TEST_F(FlowchartOpenTest, ItUndoesLikeAnyChart) {
    writeFile("flow.mmd", kDescription);
    // A process placed in B1, then taken back: the laid-out chart as it was.
    openWith("flow.mmd", {key::Right, '1', key::AltU});
    EXPECT_EQ(cellAt(1, 0), nullptr);
    EXPECT_EQ(cellAt(0, 0)->symbol, 3);
    EXPECT_EQ(buildFlowGraph(chartGrid).edges.size(), 1u);
    EXPECT_EQ(chartModified, 1) << "undo goes back to the laid-out chart, which is not saved";
}

TEST_F(FlowchartOpenTest, AChartOfTheSameNameIsNeverReplaced) {
    writeFile("flow.mmd", kDescription);
    writeFile("FLOW.FLW", fileRecord(1, "kept", 0, 0));
    openWith("flow.mmd");
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    // Symbol 3 comes from the description; the chart file on disk would have given symbol 1 here.
    EXPECT_EQ(cellAt(0, 0)->symbol, 3);
    EXPECT_EQ(readFile("FLOW.FLW"), fileRecord(1, "kept", 0, 0));
}

// The base name goes to upper case and the directory stays as typed. A dot in a directory name
// starts no extension, and a name that is only ".mmd" has none, so .FLW is added to it whole.
TEST(FlowchartNames, ADescriptionAndItsChart) {
    const struct {
        const char* argument;
        bool description;
        const char* chart;
    } cases[] = {
        {"flow.mmd", true, "FLOW.FLW"},
        {"FLOW.MMD", true, "FLOW.FLW"},
        {"a/b.c/flow.Mmd", true, "a/b.c/FLOW.FLW"},
        {"flow", false, "FLOW.FLW"},
        {"notes.txt", false, "NOTES.FLW"},
        {".mmd", false, ".MMD.FLW"},
        {"dir/.mmd", false, "dir/.MMD.FLW"},
        {"plan.flw", false, "PLAN.FLW"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFlowchartDescription(c.argument), c.description) << c.argument;
        EXPECT_EQ(chartNameForDescription(c.argument), c.chart) << c.argument;
    }
}

TEST_F(FlowchartOpenTest, ALongNameOpensUnnamed) {
    writeFile("longer name.mmd", kDescription);
    openWith("longer name.mmd");
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    // Only the name is lost: the description is still laid out, and the chart counts as unsaved.
    EXPECT_EQ(cellAt(0, 0)->symbol, 3);
    EXPECT_EQ(chartModified, 1);
}

TEST_F(FlowchartOpenTest, ADescriptionThatCannotBeReadLeavesAnEmptyUnnamedChart) {
    // The bracket after A is never closed, so the text cannot be read as a description.
    writeFile("broken.mmd", "flowchart TD\nA[open --> B\n");
    openWith("broken.mmd", {key::Enter});
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    EXPECT_EQ(cellAt(0, 0), nullptr);
    bool shown = false;
    // rfind with position 0 tests for a prefix, so the check leaves open what follows the message
    // on the line.
    for (const std::string& line : keys.bottomLines)
        shown = shown || line.rfind(messageText(msg::CannotAccessFile), 0) == 0;
    EXPECT_TRUE(shown);
}

// --import looks for the chart's name, then lays the description out and writes it:
// a file that another process puts at that name before the last step is kept, the
// import says the name is taken and exits 1, and its temporary goes.
bool plantChart = false;
// Acts only on the first rename that names FLOW.FLW while plantChart is set, after the import has
// already looked for the name. Returning 0 lets the rename itself go ahead, so it meets the
// planted file.
int plantAtTheRename(OsCall call, const std::string& name) {
    if (!plantChart || call != OsCall::Rename || name.find("FLOW.FLW") == std::string::npos)
        return 0;
    plantChart = false;
    std::FILE* f = std::fopen(name.c_str(), "w");
    std::fputs("another's", f);
    std::fclose(f);
    return 0;
}

TEST_F(FlowchartOpenTest, TheImportNeverReplacesAFileThatTookTheNameMeanwhile) {
    useShippedData();
    writeFile("flow.mmd", kDescription);
    plantChart = true;
    osSetFaultHook(plantAtTheRename);
    ::testing::internal::CaptureStderr();
    const int code = importCommand("flow.mmd", "");
    const std::string told = ::testing::internal::GetCapturedStderr();
    // The hook is global, so it is taken off before the checks and cannot reach into later tests.
    osSetFaultHook(nullptr);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(told, "quillow: FLOW.FLW exists: not replaced\n");
    EXPECT_EQ(readFile("FLOW.FLW"), "another's");
    // A temporary such as FLOW.FLW.new has the extension .new, so one left behind would show here.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_NE(e.path().extension(), ".new") << e.path();
}

// What cannot be read as a description says what it is instead.
TEST_F(FlowchartOpenTest, AnEntryThatIsNoFileIsNamedForWhatItIs) {
    // A plain open for reading blocks on a pipe that has no writer, so an import that did not look
    // at the kind of entry first would hang here.
    ASSERT_EQ(::mkfifo("pipe.mmd", 0600), 0);
    // The link gives a device under a .mmd name without the rights that making a device node
    // needs; the note names what the link leads to.
    std::filesystem::create_symlink("/dev/null", "device.mmd");
    std::filesystem::create_directory("folder.mmd");
    const struct {
        const char* path;
        const char* note;
    } cases[] = {
        {"pipe.mmd", "cannot read pipe.mmd: a named pipe, not a file"},
        {"device.mmd", "cannot read device.mmd: a device, not a file"},
        {"folder.mmd", "cannot read folder.mmd: a directory, not a file"},
        {"missing.mmd", "cannot read missing.mmd: No such file or directory"},
    };
    for (const auto& c : cases) {
        const FlowchartImport made = importFlowchart(c.path);
        EXPECT_FALSE(made.ok) << c.path;
        // The whole list is compared, so a second note would fail as well.
        EXPECT_EQ(made.notes, std::vector<std::string>{c.note});
    }
}

} // namespace
