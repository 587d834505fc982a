// Whole editing sessions replayed from keys, their last screen (characters and colours)
// and the chart they saved compared byte for byte with what was recorded in
// tests/golden/sessions/: viewing, moving symbols with their lines, the line tool,
// lines that follow, undo, the overview, help and menus, an opened description, at
// 80 x 25 and 160 x 50. QUILLOW_UPDATE_GOLDEN=1 records them anew instead.

#include "harness.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::string kGolden = std::string(QUILLOW_SOURCE_DIR) + "/tests/golden";

using Keys = std::vector<KeyCode>;

Keys operator+(Keys a, const Keys& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Keys typed(const std::string& text) {
    return Keys(text.begin(), text.end());
}

// Alt+G to a cell such as "C3".
Keys go(const std::string& cell) {
    return Keys{key::AltG} + typed(cell) + Keys{key::Enter};
}

// A symbol key on a cell, and the text typed into it.
Keys put(const std::string& cell, KeyCode symbol, const std::string& text = {}) {
    Keys k = go(cell) + Keys{symbol};
    if (!text.empty()) k = k + Keys{key::AltT} + typed(text) + Keys{key::Enter};
    return k;
}

// The line tool from one cell to another, ended there.
Keys line(const std::string& from, const std::string& to) {
    return go(from) + Keys{key::AltJ} + go(to) + Keys{key::Enter, key::Esc};
}

// A chart with a loop and a merge: a decision whose two ways each lead to a box, both
// boxes meeting again in the end, and the right one looping back to the first step. The
// lines into the end take the way round the right, so the loop, finding no way through,
// is joined by connectors (Y).
Keys drawLoopAndMerge() {
    return put("B1", '3', "      Start") + put("B3", '1', "   Take a step") +
           put("B5", '2', "     Done?") + put("A7", '1', "    Tidy up") +
           put("C7", '1', "   Try again") + put("B9", '3', "       End") + line("B1", "B3") +
           line("B3", "B5") + line("B5", "A7") + line("B5", "C7") + line("A7", "B9") +
           line("C7", "B9") + go("C7") + Keys{key::AltJ} + go("B3") +
           Keys{key::Enter, 'Y', key::Esc} + Keys{key::F5} + typed("loopmrg") + Keys{key::Enter};
}

struct Session {
    const char* name;
    const char* chart; // copied in from examples/, tests/export/charts/ or descriptions/
    int columns, lines;
    std::vector<std::string> args; // before the chart's name
    Keys keys;
    const char* saved; // the chart file the keys save, or nullptr
};

std::string sourceOf(const std::string& chart) {
    for (const char* dir : {"/examples/", "/tests/export/charts/", "/tests/golden/descriptions/"}) {
        const std::string path = std::string(QUILLOW_SOURCE_DIR) + dir + chart;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return {};
}

const Keys kSave{key::F2};

std::vector<Session> sessions() {
    const Keys shiftMoves =
        go("A5") + Keys{key::ShiftDown, key::ShiftRight, key::ShiftUp, key::ShiftLeft};
    return {
        {"decision-80x25", "DECISION.FLW", 80, 25, {}, {}, nullptr},
        {"decision-160x50", "DECISION.FLW", 160, 50, {}, {}, nullptr},
        {"flows-160x50", "FLOWS.FLW", 160, 50, {}, go("B10"), nullptr},
        {"texts-80x25", "TEXTS.FLW", 80, 25, {}, {key::PgDn}, nullptr},
        {"decision-shift-left",
         "DECISION.FLW",
         80,
         25,
         {},
         // The decision has no free side for the line: refused, the message takes a key.
         go("C3") + Keys{key::ShiftLeft, ' '} + kSave,
         "DECISION.FLW"},
        {"decision-shift-each-way", "DECISION.FLW", 80, 25, {}, shiftMoves + kSave, "DECISION.FLW"},
        {"decision-undo-redo",
         "DECISION.FLW",
         80,
         25,
         {},
         shiftMoves + Keys{key::AltU, key::AltU, key::AltE} + kSave,
         "DECISION.FLW"},
        {"loop-shift-down",
         "LOOP.FLW",
         80,
         25,
         {},
         // Stacked on the end the decision would lose the "no" label: refused.
         go("A5") + Keys{key::ShiftDown, ' '} + kSave,
         "LOOP.FLW"},
        {"loop-follow-lines",
         "LOOP.FLW",
         80,
         25,
         {"--follow-lines"},
         go("A4") + Keys{key::AltM} + go("D4") + Keys{key::Enter} + go("A2") +
             Keys{key::AltI, 'R'} + go("A7") + Keys{key::AltD, 'R'} + kSave,
         "LOOP.FLW"},
        {"merge-follow-lines",
         "MERGE.FLW",
         160,
         50,
         {"--follow-lines"},
         go("A4") + Keys{key::AltD, 'C'} + go("B3") + Keys{key::AltI, 'R'} + go("B6") +
             Keys{key::ShiftDown} + kSave,
         "MERGE.FLW"},
        {"merge-line-tool",
         "MERGE.FLW",
         80,
         25,
         {},
         line("A4", "C4") + put("E2", '1', "  Side step") + line("C4", "E2") + kSave,
         "MERGE.FLW"},
        {"draw-loop-and-merge", nullptr, 80, 25, {}, drawLoopAndMerge(), "LOOPMRG.FLW"},
        {"overview-80x25", "FLOWS.FLW", 80, 25, {}, {key::AltV}, nullptr},
        {"overview-160x50", "FLOWS.FLW", 160, 50, {}, {key::AltV}, nullptr},
        {"help-80x25", "DECISION.FLW", 80, 25, {}, {key::F1}, nullptr},
        {"menus-160x50", "DECISION.FLW", 160, 50, {}, {key::F10, key::Down, key::Enter}, nullptr},
        {"open-description-80x25", "retry.mmd", 80, 25, {}, go("B3"), nullptr},
        {"open-description-160x50", "order.mmd", 160, 50, {}, kSave, "ORDER.FLW"},
    };
}

class GoldenSessionTest : public ProgramTest {
  protected:
    // The screen as lines of text, each followed by its colours in hex; the test's own
    // directory, which differs from run to run, masked on the bottom line.
    std::string screenPicture() const {
        std::string picture;
        const std::string masked = "/tmp/quillow-test-XXXXXX";
        for (int y = 1; y <= screenHeight(); ++y) {
            std::string line = text(y, 1, screenWidth());
            for (std::size_t at; (at = line.find(dir)) != std::string::npos;)
                line.replace(at, dir.size(), masked);
            picture += line + "\n";
            for (int x = 1; x <= screenWidth(); ++x) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02x", attr(x, y));
                picture += hex;
            }
            picture += "\n";
        }
        return picture;
    }

    static void compareOrRecord(const std::string& what, const std::string& got,
                                const std::string& path) {
        static const bool update = std::getenv("QUILLOW_UPDATE_GOLDEN") != nullptr;
        if (update) {
            writeFile(path, got);
            return;
        }
        const std::string recorded = readFile(path);
        ASSERT_FALSE(recorded.empty()) << what << ": nothing recorded in " << path;
        EXPECT_TRUE(got == recorded) << what << " differs from " << path;
    }
};

TEST_F(GoldenSessionTest, ScreensAndSavedChartsAreAsRecorded) {
    useShippedData();
    for (const Session& s : sessions()) {
        SCOPED_TRACE(s.name);
        restart();
        useShippedData();
        keys.window = {s.columns, s.lines};
        std::vector<std::string> args = s.args;
        if (s.chart) {
            const std::string from = sourceOf(s.chart);
            ASSERT_FALSE(from.empty()) << s.chart;
            writeFile(s.chart, readFile(from));
            args.push_back(s.chart);
        }
        start();
        for (KeyCode k : s.keys)
            keys.queue(k);
        run(args);
        const std::string base = kGolden + "/sessions/" + s.name;
        compareOrRecord("the screen", screenPicture(), base + ".screen");
        if (!s.saved) continue;
        const std::string saved = readFile(s.saved);
        ASSERT_FALSE(saved.empty()) << s.saved << " was not saved";
        compareOrRecord("the saved chart", saved, base + ".FLW");
        if (std::string(s.name) == "draw-loop-and-merge")
            compareOrRecord("the drawn chart", saved, kGolden + "/charts/LOOPMRG.FLW");
    }
}

} // namespace
