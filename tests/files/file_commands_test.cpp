#include "directory_reads.h"
#include "files/chart_file_fixture.h"
#include "testing/fault_injection.h"

#include "chart/modified.h"
#include "editing/cursor.h"
#include "files/current_file.h"
#include "os/directory.h"
#include "os/errors.h"
#include "services/key_input.h"
#include "services/status_line.h"
#include "testing/key_dispatch.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace {

class FileCommandsTest : public ChartFileFixture {
  protected:
    // Chart files one.flw .. n.flw (as "c01.flw"...), each with one cell naming it.
    void makeCharts(int n) {
        // Two digits at least: 1 gives c01.flw and 120 gives c120.flw. The name is also the text
        // of the chart's one cell, so a test can tell from A1 which file was loaded.
        for (int i = 1; i <= n; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "c%02d.flw", i);
            writeFile(name, fileRecord(1, name, 0, 0));
        }
        // A directory delivers names in no fixed order, so the same search is used here to learn
        // which come first. The cut to 99 has to precede the sort; the other way round would keep
        // the 99 lowest names and not the first 99 delivered.
        order = osFindFiles(".flw");
        if (order.size() > 99) order.resize(99);
        // Converted before sorting, because the picker shows these names in capitals. The step
        // through unsigned char is needed since toupper is undefined for negative values.
        for (std::string& name : order)
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::sort(order.begin(), order.end());
    }
    // The picker's list line k (1..7), the 12 name columns.
    static std::string listLine(int k) { return text(16 + k, 68, 79); }
    // Fills a name to the list's 12 columns, the longest 8.3 name (8 + 1 + 3). A longer name would
    // make the unsigned subtraction wrap and the string constructor throw.
    static std::string padded(const std::string& name) {
        return name + std::string(12 - name.size(), ' ');
    }
    // Whether list line k is highlighted (status colours), in the colour scheme.
    static bool highlighted(int k) { return attr(68, 16 + k) == 0x17 && attr(79, 16 + k) == 0x17; }

    std::vector<std::string> order; // the first 99 by name, in capitals
};

TEST_F(FileCommandsTest, ThePickerBoxAsDrawn) {
    makeCharts(2);
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::F3});
    ASSERT_EQ(run(), kInputEnded);
    // Columns 67 to 80 are 14 characters. A box character counts as one column although it takes
    // three bytes in UTF-8.
    EXPECT_EQ(text(15, 67, 80), " │   Load  │▄ ");
    // attr takes the column first and then the row, the reverse of text, which takes the row and
    // then the columns.
    EXPECT_EQ(attr(68, 15), 0x47);
    EXPECT_EQ(text(16, 67, 80), "  ▀▀▀▀▀▀▀▀▀▀▀ ");
    EXPECT_EQ(text(17, 67, 80), "│" + padded(order[0]) + "│");
    EXPECT_EQ(text(18, 67, 80), "│" + padded(order[1]) + "│");
    for (int y = 19; y <= 23; ++y)
        EXPECT_EQ(text(y, 67, 80), "│            │") << y;
    EXPECT_EQ(text(24, 67, 80), "└─↑──↓──◄─┘──┘");
    EXPECT_EQ(text(25, 67, 80), " ESC cancels  ");
    EXPECT_TRUE(highlighted(1));
    EXPECT_EQ(attr(68, 18), 0x71);
}

TEST_F(FileCommandsTest, OneChartFileUpAndDownDoNothingEnterLoadsIt) {
    makeCharts(1);
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::F3, key::Up, key::Down, key::Enter});
    ASSERT_EQ(run(), kInputEnded);
    // The cell holds the file name in the lower case makeCharts wrote, while the program's own
    // name for the file is in capitals.
    EXPECT_EQ(textAt(0, 0).substr(0, 7), "c01.flw");
    EXPECT_EQ(currentFileName, "C01.FLW");
    // The 8 stands for the slash and the seven characters of C01.FLW.
    EXPECT_EQ(text(25, 1, static_cast<int>(dir.size()) + 8), dir + "/C01.FLW");
    EXPECT_EQ(text(17, 67, 80).substr(0, 3), "   "); // the panel is back
}

TEST_F(FileCommandsTest, EightFilesScrollDownAndBackUpWithTheFrameUnmoved) {
    makeCharts(8);
    struct Case {
        int downs, ups;
        int firstShown; // index of the name on list line 1
        int line;       // the highlighted line
    } cases[] = {
        {5, 0, 0, 6}, // Down five times reaches line 6
        {6, 0, 1, 6}, // the sixth scrolls: names 2 to 7, the seventh highlighted
        {6, 5, 1, 1}, // Up moves the highlight without scrolling to line 1
        {6, 6, 0, 1}, // one more Up scrolls back
        {9, 0, 2, 6}, // past the last name Down does nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.downs << " down, " << c.ups << " up");
        restart();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start({key::F3});
        for (int i = 0; i < c.downs; ++i)
            keys.queue(key::Down);
        for (int i = 0; i < c.ups; ++i)
            keys.queue(key::Up);
        ASSERT_EQ(run(), kInputEnded);
        for (int k = 1; k <= 6; ++k) {
            const std::size_t i = static_cast<std::size_t>(c.firstShown + k - 1);
            EXPECT_EQ(listLine(k), padded(order[i])) << k;
            EXPECT_EQ(highlighted(k), k == c.line) << k;
        }
        // The frame has seven lines but the seventh stays blank, even while more names wait below.
        EXPECT_EQ(listLine(7), std::string(12, ' '));
        for (int y = 17; y <= 23; ++y)
            EXPECT_EQ(text(y, 80, 80), "│") << y;
    }
}

// The list comes from the kept listing of the directory, read once at the title: F3
// reads no entry of the directory again, and of 120 charts it lists the first 99 by name.
TEST_F(FileCommandsTest, AHundredAndTwentyFilesListTheFirst99ByNameWithoutReadingAgain) {
    makeCharts(120);
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::F3});
    for (int i = 0; i < 130; ++i)
        keys.queue(key::Down);
    keys.queue(key::Enter);
    osSetFaultHook([](OsCall call, const std::string&) {
        if (call == OsCall::Find) directory_reads::reset();
        return 0;
    });
    ASSERT_EQ(run(), kInputEnded);
    osSetFaultHook(nullptr);
    std::vector<std::string> all;
    for (int i = 1; i <= 120; ++i)
        all.push_back((i < 10 ? "C0" : "C") + std::to_string(i) + ".FLW");
    std::sort(all.begin(), all.end());
    all.resize(99);
    EXPECT_EQ(order, all);
    EXPECT_EQ(currentFileName, all.back());
    EXPECT_EQ(directory_reads::opened(), 0);
    EXPECT_EQ(directory_reads::entries(), 0);
}

// F3 at once after New path into a large directory: the picker shows the charts read so
// far, sorted, answers a key typed meanwhile and fills in as the rest is read between
// keys, the highlight staying on its name; the list it ends with is the whole one.
TEST_F(FileCommandsTest, ThePickerFillsInWhileALargeDirectoryIsRead) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    std::filesystem::create_directory("big");
    constexpr long kOthers = 3000, kEvery = 60; // some 17 charts a piece of the listing
    std::vector<std::string> all;
    for (long i = 0; i < kOthers; ++i) {
        writeFile("big/F" + std::to_string(i) + ".TXT", "");
        if (i % kEvery) continue;
        // Named against the order they are made in, so the first read are not the first.
        const std::string name = "C" + std::to_string(99 - i / kEvery) + ".FLW";
        writeFile("big/" + name, fileRecord(1, name, 0, 0));
        all.push_back(name);
    }
    std::sort(all.begin(), all.end());
    struct Wait {
        long entries;
        std::vector<std::string> lines; // the picker's seven framed lines
        int highlight;                  // the highlighted one, 0 for none
    };
    std::vector<Wait> waits;
    keys.beforeEachKey = [&] {
        Wait w{directory_reads::entries(), {}, 0};
        for (int k = 1; k <= 7; ++k) {
            w.lines.push_back(listLine(k));
            if (highlighted(k)) w.highlight = k;
        }
        waits.push_back(w);
    };
    start({key::F6, 'B', 'I', 'G', key::Enter});
    keys.queue(key::F3);   // at once
    keys.queue(key::Down); // typed at once as well
    keys.queueBusy(1);     // one more piece is read before the next Down
    keys.queue(key::Down);
    keys.queuePause(1); // time for the rest
    keys.queue(key::Enter);
    directory_reads::reset();
    ASSERT_EQ(run(), kInputEnded);
    ASSERT_GE(waits.size(), 5u);
    waits.erase(waits.begin(), waits.end() - 4); // the waits for Down, Down and Enter
    waits.pop_back();                            // and none after the load
    const long total = kOthers + static_cast<long>(all.size());
    const auto shownNames = [](const Wait& w) {
        std::vector<std::string> names;
        for (int k = 0; k < 6; ++k)
            if (w.lines[static_cast<std::size_t>(k)] != std::string(12, ' '))
                names.push_back(w.lines[static_cast<std::size_t>(k)]);
        return names;
    };
    for (const std::size_t at : {0u, 1u}) {
        SCOPED_TRACE(at);
        const Wait& w = waits[at];
        EXPECT_LT(w.entries, total); // drawn and answered before the listing ends
        EXPECT_EQ(w.lines[6], " reading... ");
        const std::vector<std::string> shown = shownNames(w);
        ASSERT_GE(shown.size(), 3u);
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        for (const std::string& name : shown)
            EXPECT_NE(std::find(all.begin(), all.end(), name.substr(0, name.find(' '))), all.end());
        EXPECT_EQ(w.highlight, static_cast<int>(at) + 1); // each Down answered
    }
    EXPECT_GT(waits[1].entries, waits[0].entries); // filled in between the keys
    const std::string chosen = waits[1].lines[2].substr(0, waits[1].lines[2].find(' '));
    // Complete: the note gone, the whole list in view around the name still highlighted.
    const Wait& last = waits[2];
    EXPECT_GE(last.entries, total);
    EXPECT_LT(last.entries, 2 * total); // read once
    EXPECT_EQ(last.lines[6], std::string(12, ' '));
    ASSERT_GT(last.highlight, 0);
    EXPECT_EQ(last.lines[static_cast<std::size_t>(last.highlight - 1)], padded(chosen));
    const auto place = std::find(all.begin(), all.end(), chosen) - all.begin();
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(last.lines[static_cast<std::size_t>(k - 1)],
                  padded(all[static_cast<std::size_t>(place - last.highlight + k)]))
            << k;
    EXPECT_EQ(currentFileName, chosen);
}

// Needs a file system that tells case apart. Names appear in capitals, except that a.flw keeps its
// lower case because A.FLW already has the capital form. Sorting ignores case: in plain byte order
// a.flw would come after C.FLW.
TEST_F(FileCommandsTest, NamesAreSortedAndTwinsInCaseListAndLoadEachOnce) {
    writeFile("b.flw", fileRecord(1, "b", 0, 0));
    writeFile("A.FLW", fileRecord(1, "upper", 0, 0));
    writeFile("a.flw", fileRecord(1, "lower", 0, 0));
    writeFile("c.Flw", fileRecord(1, "c", 0, 0));
    const struct {
        int downs;
        const char* text;
        const char* name;
    } cases[] = {
        {0, "upper", "A.FLW"}, {1, "lower", "a.flw"}, {2, "b", "B.FLW"}, {3, "c", "C.FLW"}};
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::F3});
    // The keys run out with the picker still open, so the list can be read from the screen before
    // any file is loaded.
    ASSERT_EQ(run(), kInputEnded);
    EXPECT_EQ(listLine(1), padded("A.FLW"));
    EXPECT_EQ(listLine(2), padded("a.flw"));
    EXPECT_EQ(listLine(3), padded("B.FLW"));
    EXPECT_EQ(listLine(4), padded("C.FLW"));
    EXPECT_EQ(listLine(5), std::string(12, ' '));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start({key::F3});
        for (int i = 0; i < c.downs; ++i)
            keys.queue(key::Down);
        keys.queue(key::Enter);
        ASSERT_EQ(run(), kInputEnded);
        // Each file's text differs, so this shows that the right twin was opened and not just that
        // the right name was displayed.
        EXPECT_EQ(textAt(0, 0), c.text);
        EXPECT_EQ(currentFileName, c.name);
    }
}

TEST_F(FileCommandsTest, NoChartFileIsMessage7) {
    struct Case {
        const char* what;
        const char* file; // the one file in the directory, or nullptr
    };
    for (const Case& c : {Case{"an empty directory", nullptr},
                          Case{"a .FLW name that is not 8.3", "LONGERNAME.FLW"}}) {
        SCOPED_TRACE(c.what);
        if (c.file) writeFile(c.file, fileRecord(1, "long", 0, 0));
        startAtRest();
        std::vector<std::string> shown = messagesShownBy([] {
            // The dispatcher acts on lastKey, so the command is started by setting it, with no key
            // queued.
            lastKey = key::F3;
            dispatchKey();
        });
        // Comparing the whole vector also demands that the message appears exactly once and no
        // other with it.
        EXPECT_EQ(shown, std::vector<std::string>{"Unable to access flowchart files."});
        EXPECT_EQ(osErrorIndicator(), 0);
        if (c.file) std::filesystem::remove(c.file);
    }
}

TEST_F(FileCommandsTest, SaveAsNamesInCapitalsAndNeverOverwrites) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({'1', key::F5, 'p', 'l', 'a', 'n', key::Enter});
    ASSERT_EQ(run(), kInputEnded);
    EXPECT_EQ(readFile("PLAN.FLW").size(), 128u);
    EXPECT_EQ(currentFileName, "PLAN.FLW");
    EXPECT_EQ(text(25, 1, static_cast<int>(dir.size()) + 9), dir + "/PLAN.FLW");
    EXPECT_EQ(chartModified, 0);

    // Carries on from the first run without a restart: PLAN.FLW exists and is current, and the new
    // symbol makes the chart modified. Typing Plan then meets the existing file despite the
    // different case.
    keys.queue({key::Right, '2', key::F5});
    keys.queueText("Plan");
    keys.queue({key::Enter, ' '});
    // The loop below dispatches before it reads, so lastKey needs a plain move; otherwise the key
    // left by the first run would be acted on again.
    lastKey = key::Right;
    // The loop has no exit of its own. It stops when the queued keys are used up, which is what
    // stillWaiting reports.
    EXPECT_TRUE(stillWaiting([] {
        for (;;) {
            dispatchKey();
            readKey();
        }
    }));
    EXPECT_TRUE(
        std::any_of(keys.bottomLines.begin(), keys.bottomLines.end(), [](const std::string& l) {
            return l.rfind("File name already exist, try another.", 0) == 0;
        }));
    EXPECT_EQ(readFile("PLAN.FLW").size(), 128u); // not written again
    EXPECT_EQ(chartModified, 1);
}

// Another process takes the name between Save as's look and its last step: the file
// it put there stays, the name is said to be taken, the chart keeps its old name (so
// that a later F2 cannot replace that file either), and no temporary is left.
bool planting = false;
int plantAtTheRename(OsCall call, const std::string& name) {
    if (!planting || call != OsCall::Rename || name.find("PLAN.FLW") == std::string::npos) return 0;
    planting = false;
    std::FILE* f = std::fopen(name.c_str(), "w");
    std::fputs("another's", f);
    std::fclose(f);
    return 0;
}

TEST_F(FileCommandsTest, SaveAsNeverReplacesAFileThatTookTheNameMeanwhile) {
    const struct {
        const char* what;
        std::function<void()> prepare;
    } cases[] = {
        {"a file made between the look and the rename", [] { planting = true; }},
        {"a link that leads nowhere",
         [] { std::filesystem::create_symlink("nowhere", "PLAN.FLW"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        c.prepare();
        osSetFaultHook(plantAtTheRename);
        keys.bottomLines.clear();
        start({'1', key::F5, 'p', 'l', 'a', 'n', key::Enter, ' '});
        ASSERT_EQ(run(), kInputEnded);
        osSetFaultHook(nullptr);
        EXPECT_TRUE(
            std::any_of(keys.bottomLines.begin(), keys.bottomLines.end(), [](const std::string& l) {
                return l.rfind("File name already exist, try another.", 0) == 0;
            }));
        if (std::filesystem::is_symlink("PLAN.FLW")) {
            EXPECT_FALSE(std::filesystem::exists("nowhere"));
        } else {
            EXPECT_EQ(readFile("PLAN.FLW"), "another's");
        }
        EXPECT_EQ(currentFileName, "NONAME.FLW");
        EXPECT_EQ(savePath, dir + "/NONAME.FLW");
        EXPECT_EQ(chartModified, 1);
        for (const auto& e : std::filesystem::directory_iterator(dir))
            EXPECT_NE(e.path().extension(), ".new") << e.path();
        std::filesystem::remove("PLAN.FLW");
    }
}

TEST_F(FileCommandsTest, SaveAsWithEscOrAnEmptyNameSavesNothing) {
    for (KeyCode end : {key::Esc, key::Enter}) {
        restart();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        start({'1', key::F5, end});
        ASSERT_EQ(run(), kInputEnded);
        EXPECT_EQ(currentFileName, "NONAME.FLW");
        EXPECT_FALSE(std::filesystem::exists("NONAME.FLW"));
        // The key that closed the name field is still the last one read, so no message took a
        // further key.
        EXPECT_EQ(lastKey, end);
        EXPECT_FALSE(console.cursorVisible);
    }
}

TEST_F(FileCommandsTest, NewFileEmptiesTheChartAtOnceWhenNothingChanged) {
    writeFile("PLAN.FLW", fileRecord(1, "start", 0, 0));
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    // Moving the cursor does not count as a change, so F4 asks nothing and needs no answer. Down
    // also takes the cursor off row 0, which makes the later check for row 0 meaningful.
    start({key::Down, key::F4});
    ASSERT_EQ(run({"PLAN.FLW"}), kInputEnded);
    EXPECT_EQ(cellAt(0, 0), nullptr);
    EXPECT_EQ(chartCursor.row, 0);
    EXPECT_EQ(currentFileName, "NONAME.FLW");
    EXPECT_EQ(text(25, 1, static_cast<int>(dir.size()) + 11), dir + "/NONAME.FLW");
    EXPECT_EQ(chartModified, 0);
}

TEST_F(FileCommandsTest, ASaveAfterAMoveStoresTheNewPosition) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    // Places a symbol in A1, picks it up with AltM, moves it one right and one down to B2, drops
    // it with Enter and saves as MV.
    start({'1', key::AltM, key::Right, key::Down, key::Enter, key::F5, 'm', 'v', key::Enter});
    ASSERT_EQ(run(), kInputEnded);
    const std::string saved = readFile("MV.FLW");
    // One symbol makes one record of 128 bytes, whose last four hold the position as two words
    // counted from 0. The test stops here on a wrong size, since substr throws if the start lies
    // past the end.
    ASSERT_EQ(saved.size(), 128u);
    EXPECT_EQ(saved.substr(124), fileWord(1) + fileWord(1)); // B2
    EXPECT_EQ(cellAt(0, 0), nullptr);
}

// The unsaved-changes question before Load, New file and Exit, with what each answer
// leads to. After Y the command goes ahead only when the chart was in fact saved.
TEST_F(FileCommandsTest, TheUnsavedChangesGuard) {
    // N drops the changes and clears chartModified even if the command is then given up, as in
    // Load, N, Esc. Y followed by Esc, an empty name or a failed write cancels the command and
    // leaves the flag at 1.
    struct Case {
        const char* what;
        bool named;                // the chart is PLAN.FLW, else unnamed
        std::vector<KeyCode> keys; // after a symbol was placed
        bool failSave;             // the save's write fails
        int exitCode;              // 0 when the program ended, else kInputEnded
        bool cellKept;             // the placed symbol is still in the chart
        int modified;              // chartModified at the end
    } cases[] = {
        {"Exit, N", false, {key::AltX, 'n'}, false, 0, true, 0},
        {"Exit, Esc", false, {key::AltX, key::Esc}, false, kInputEnded, true, 1},
        {"Exit, F1 and x ignored, then Esc",
         false,
         {key::AltX, key::F1, 'x', key::Esc},
         false,
         kInputEnded,
         true,
         1},
        {"Exit, Y, Esc in Save as", false, {key::AltX, 'Y', key::Esc}, false, kInputEnded, true, 1},
        {"Exit, Y, empty name", false, {key::AltX, 'y', key::Enter}, false, kInputEnded, true, 1},
        {"Exit, Y, a name", false, {key::AltX, 'y', 'a', key::Enter}, false, 0, true, 0},
        {"Exit, Y on a named chart", true, {key::AltX, 'y'}, false, 0, true, 0},
        {"Exit, Y, the save fails", true, {key::AltX, 'y', ' '}, true, kInputEnded, true, 1},
        {"New file, N", true, {key::F4, 'N'}, false, kInputEnded, false, 0},
        {"New file, Esc", true, {key::F4, key::Esc}, false, kInputEnded, true, 1},
        {"New file, Y", true, {key::F4, 'Y'}, false, kInputEnded, false, 0},
        {"Load, N, Esc in the picker", true, {key::F3, 'n', key::Esc}, false, kInputEnded, true, 0},
        {"Merge asks nothing", true, {key::F7, key::Esc}, false, kInputEnded, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        std::filesystem::remove("PLAN.FLW");
        // The row that saves under the name a must not meet a file from before, since Save as
        // refuses an existing name.
        std::filesystem::remove("A.FLW");
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        // An empty file opens as a chart without cells. Leaving it out would bring up the new
        // chart note, which would take a key meant for the question.
        if (c.named) writeFile("PLAN.FLW", "");
        if (c.failSave) osInjectFault(OsCall::Write, EIO, "PLAN");
        // Every row starts with this symbol, which is what makes the chart modified; the row's own
        // keys follow it.
        start({'1'});
        for (KeyCode k : c.keys)
            keys.queue(k);
        EXPECT_EQ(run(c.named ? std::vector<std::string>{"PLAN.FLW"} : std::vector<std::string>{}),
                  c.exitCode);
        EXPECT_EQ(chartModified, c.modified);
        // The chart is examined only while the program is still waiting for keys; after an exit
        // cellKept is not checked.
        if (c.exitCode != 0) {
            EXPECT_EQ(cellAt(0, 0) != nullptr, c.cellKept);
        }
    }
}

} // namespace
