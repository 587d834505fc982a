/*
 * Checks where the editor's settings come from and what they do: the text of a settings file, the
 * place it is looked for, the command-line flags and NO_COLOR. The tests go from parsing alone,
 * through reading from disk, to whole runs whose bottom lines are recorded before each key. They
 * share the global settings, the process environment and the note of a skipped line, which is kept
 * from the reading until it is taken or shown. The order is therefore fixed: set the variables,
 * read the file, then start and run.
 */
#include "harness.h"

#include "chart/grid.h"
#include "editing/cursor.h"
#include "services/colour_scheme.h"
#include "services/configuration.h"
#include "services/settings.h"
#include "services/status_line.h"
#include "shell/command_line.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    // The old value is copied before setenv, which may overwrite the storage getenv points into. A
    // null value unsets the variable for the test.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        // Unset and set to empty are different states, and an empty old_ alone could not tell them
        // apart.
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps after another test had set its
    // own.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::string old_;
    bool had_ = false;
};

class SettingsTest : public ProgramTest {};

TEST_F(SettingsTest, LinesAreReadAndTheFirstNotUnderstoodIsNamed) {
    const struct {
        const char* what;
        const char* text;
        int skipped;
        Settings result;
    } cases[] = {
        {"empty", "", 0, {}},
        {"all four, spaced and commented",
         "# mine\n  screen=classic\nwrap = words   # at spaces\n\nfollow-lines\t= yes\nmouse = no",
         0,
         {ScreenSetting::Classic, WrapSetting::Words, true, false}},
        {"CR LF line ends",
         "screen = classic\r\nmouse = no\r\n",
         0,
         {ScreenSetting::Classic, WrapSetting::Characters, false, false}},
        {"a later line wins", "mouse = no\nmouse = yes\n", 0, {}},
        {"an unknown name: the rest applies",
         "colour = blue\nwrap = words\n",
         1,
         {ScreenSetting::Whole, WrapSetting::Words, false, true}},
        {"a value not taken",
         "screen = classic\nwrap = lines\nmouse = no\n",
         2,
         {ScreenSetting::Classic, WrapSetting::Characters, false, false}},
        {"no equals sign, then case", "\nscreen classic\nScreen = Classic\n", 2, {}},
        {"the first of several is named", "a\nb\n", 1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New for each case, since applying a text changes only the settings it names.
        Settings s;
        EXPECT_EQ(applySettingsText(s, c.text), c.skipped);
        EXPECT_EQ(s.screen, c.result.screen);
        EXPECT_EQ(s.wrap, c.result.wrap);
        EXPECT_EQ(s.followLines, c.result.followLines);
        EXPECT_EQ(s.mouse, c.result.mouse);
    }
}

TEST_F(SettingsTest, TheFileIsFoundUnderXdgConfigHomeElseHome) {
    fs::create_directories(dir + "/xdg/quillow");
    fs::create_directories(dir + "/home/.config/quillow");
    // The two files set different things, so the settings show which one was read.
    writeFile(dir + "/xdg/quillow/settings", "screen = classic\n");
    writeFile(dir + "/home/.config/quillow/settings", "wrap = words\n");
    const std::string xdg = dir + "/xdg", home = dir + "/home";
    const struct {
        const char* what;
        const char* xdg;
        const char* home;
        std::string path;
    } cases[] = {
        {"XDG_CONFIG_HOME", xdg.c_str(), home.c_str(), xdg + "/quillow/settings"},
        {"empty XDG_CONFIG_HOME", "", home.c_str(), home + "/.config/quillow/settings"},
        {"relative XDG_CONFIG_HOME", "xdg", home.c_str(), home + "/.config/quillow/settings"},
        {"neither", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty or relative XDG_CONFIG_HOME counts as none and HOME is used; with neither
        // variable the path is empty.
        const ScopedVariable x("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(settingsFilePath(), c.path);
    }
    const ScopedVariable x("XDG_CONFIG_HOME", xdg.c_str());
    readSettingsFile();
    EXPECT_EQ(settings.screen, ScreenSetting::Classic);
    // Still the default, so the file under HOME was not read as well.
    EXPECT_EQ(settings.wrap, WrapSetting::Characters);
    EXPECT_EQ(takeSkippedSetting().line, 0);
    // A directory in the file's place, or no file, is no error and changes nothing.
    settings = Settings{};
    // The name must be free before a directory can take it; the reading in between covers the
    // missing file.
    fs::remove(dir + "/xdg/quillow/settings");
    readSettingsFile();
    fs::create_directories(dir + "/xdg/quillow/settings");
    readSettingsFile();
    EXPECT_EQ(settings.screen, ScreenSetting::Whole);
    EXPECT_EQ(takeSkippedSetting().line, 0);
}

// A settings file written on another system, with CR LF line ends, a comment and a
// blank line among them: read from the disk, every line applies and none is skipped.
TEST_F(SettingsTest, AFileWithCrLfLineEndsAppliesWhole) {
    fs::create_directories(dir + "/cfg/quillow");
    writeFile(dir + "/cfg/quillow/settings",
              "# mine\r\nscreen = classic\r\n\r\nwrap = words\r\nfollow-lines = yes\r\n"
              "mouse = no\r\n");
    // setenv copies the value, so the temporary string may end with its initializer.
    const ScopedVariable x("XDG_CONFIG_HOME", (dir + "/cfg").c_str()), h("HOME", dir.c_str());
    readSettingsFile();
    // All four expected values differ from the defaults, so a line that was dropped would show.
    EXPECT_EQ(settings.screen, ScreenSetting::Classic);
    EXPECT_EQ(settings.wrap, WrapSetting::Words);
    EXPECT_TRUE(settings.followLines);
    EXPECT_FALSE(settings.mouse);
    EXPECT_EQ(takeSkippedSetting().line, 0);
}

TEST_F(SettingsTest, ASkippedLineIsNamedOnceOnTheBottomLine) {
    fs::create_directories(dir + "/cfg/quillow");
    writeFile(dir + "/cfg/quillow/settings", "screen = classic\nscreen = tiny\nbad\n");
    // HOME is the directory above cfg, which is why the note shortens the path to "~/cfg".
    const ScopedVariable x("XDG_CONFIG_HOME", (dir + "/cfg").c_str()), h("HOME", dir.c_str());
    readSettingsFile();
    keys.window = {160, 50};
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::Enter});
    run();
    EXPECT_EQ(screenWidth(), 80) << "the lines understood apply";
    int named = 0;
    // rfind with position 0 can match only at the start, so this counts lines that begin with the
    // note.
    for (const std::string& line : keys.bottomLines)
        if (line.rfind("Skipped the setting in line 2 of ~/cfg/quillow/settings.", 0) == 0) ++named;
    EXPECT_EQ(named, 1);
    // Too long a path for the 80 x 25 bottom line keeps its end.
    restart();
    keys.bottomLines.clear();
    keys.window = {80, 25};
    const std::string deep = dir + "/" + std::string(40, 'd');
    fs::create_directories(deep + "/quillow");
    writeFile(deep + "/quillow/settings", "?\n");
    // HOME lies elsewhere, so no "~" shortens the path. These two are destroyed before x and h,
    // which then put back the values from before the test.
    const ScopedVariable y("XDG_CONFIG_HOME", deep.c_str()), g("HOME", "/nowhere");
    readSettingsFile();
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::Enter});
    run();
    bool cut = false;
    // The words before the path take 33 of the 65 columns. Three dots, 11 of the 40 d's,
    // "/quillow/settings" and the full stop fill the other 32. The 19 characters searched for thus
    // begin at index 46 and end in the last column.
    for (const std::string& line : keys.bottomLines)
        cut = cut || (line.rfind("Skipped the setting in line 1 of ...ddd", 0) == 0 &&
                      line.find("d/quillow/settings.") == 65 - 19);
    EXPECT_TRUE(cut);
}

// The settings flags stand anywhere, before or after the chart; after "--" a flag is a
// name. The editor gets the first chart and the settings in their order.
TEST_F(SettingsTest, FlagsStandAnywhereAndSayTheirSettings) {
    // Repeated flags are all kept in order, and a bare --follow-lines is recorded as "yes". Code 2
    // refuses the line and leaves the options empty, even where a good flag such as --wrap=words
    // came first.
    const struct {
        std::vector<std::string> args;
        int code;
        std::vector<std::pair<std::string, std::string>> settings;
        std::optional<std::string> chart;
    } cases[] = {
        {{"--no-mouse"}, kRunEditor, {{"mouse", "no"}}, {}},
        {{"--screen=classic", "--wrap=words", "PLAN.FLW"},
         kRunEditor,
         {{"screen", "classic"}, {"wrap", "words"}},
         "PLAN.FLW"},
        {{"PLAN.FLW", "--no-mouse"}, kRunEditor, {{"mouse", "no"}}, "PLAN.FLW"},
        {{"--follow-lines", "PLAN.FLW", "--no-follow-lines", "--follow-lines=yes", "--mouse=yes"},
         kRunEditor,
         {{"follow-lines", "yes"},
          {"follow-lines", "no"},
          {"follow-lines", "yes"},
          {"mouse", "yes"}},
         "PLAN.FLW"},
        {{"--no-mouse", "--", "-x.flw"}, kRunEditor, {{"mouse", "no"}}, "-x.flw"},
        {{"--", "--no-mouse"}, kRunEditor, {}, "--no-mouse"},
        {{"--screen=wide"}, 2, {}, {}},
        {{"--no-screen"}, 2, {}, {}},
        {{"--wrap=words", "--help"}, 2, {}, {}},
        {{"PLAN.FLW", "--no-mouse", "--print"}, 2, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // The pointers borrow from c.args, which outlives the call. Element 0 is the program's
        // name, so the arguments proper start at 1.
        std::vector<const char*> argv{"quillow"};
        for (const std::string& w : c.args)
            argv.push_back(w.c_str());
        EditorOptions options;
        EXPECT_EQ(runCommandLine(static_cast<int>(argv.size()), argv.data(), options), c.code);
        EXPECT_EQ(options.settings, c.settings);
        EXPECT_EQ(options.chart, c.chart);
    }
}

// Notes that ask for no key follow one another, one a key, each key doing what it does.
TEST_F(SettingsTest, NotesAtStartUpFollowOneAnotherWithTheKeys) {
    fs::create_directories(dir + "/cfg/quillow");
    writeFile(dir + "/cfg/quillow/settings", "bad\n");
    const ScopedVariable x("XDG_CONFIG_HOME", (dir + "/cfg").c_str()), h("HOME", dir.c_str());
    readSettingsFile();
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({'1', key::Right});
    std::vector<std::string> bottom;
    // Read just before a key is taken, while the note that key will replace is still on the line.
    // The notes are 55 and 56 characters long, so 60 columns hold either.
    keys.beforeEachKey = [&] { bottom.push_back(text(25, 1, 60)); };
    run({"new.flw"});
    // The last entry is the wait that finds no key left, after '1' and the right arrow have each
    // replaced a note.
    ASSERT_EQ(bottom.size(), 4u); // the title, then each key
    // The name was given in small letters and is shown in capitals.
    EXPECT_EQ(bottom[1].rfind("NEW.FLW is a new chart: nothing is written before Save.", 0), 0u);
    EXPECT_EQ(bottom[2].rfind("Skipped the setting in line 1 of ~/cfg/quillow/settings.", 0), 0u);
    // Only 60 columns were recorded, so the status line must be no longer than that to match.
    EXPECT_EQ(bottom[3].rfind(statusLine, 0), 0u);
    EXPECT_NE(cellAt(0, 0), nullptr) << "the first key placed its symbol";
    EXPECT_EQ(chartCursor.column, 1) << "the second key moved the cursor";
}

TEST_F(SettingsTest, NoColorSelectsTheMonochromeScheme) {
    const struct {
        const char* noColor;
        const char* cnf;
        int monochrome;
    } cases[] = {
        {nullptr, "0 0 \x0f LPT1", 0},
        {"", "0 0 \x0f LPT1", 0},
        {"1", "0 0 \x0f LPT1", 1},
        {"yes", "1 0 \x0f LPT1", 1},
    };
    for (const auto& c : cases) {
        restart();
        // Set before start-up and kept until the case ends. A null pointer means unset, and an
        // empty value must act the same.
        const ScopedVariable v("NO_COLOR", c.noColor);
        writeFile("QLW.CNF", c.cnf);
        start();
        run();
        // Either source is enough: NO_COLOR with any text in it, or a leading 1 in QLW.CNF. The
        // third case has 0 in the file and still expects monochrome.
        EXPECT_EQ(configuration.monochrome, c.monochrome) << (c.noColor ? c.noColor : "unset");
        // The flag alone would not prove that the scheme in use followed it, so two of its colours
        // are compared.
        EXPECT_EQ(colourScheme.chartBackground,
                  (c.monochrome ? kMonochromeScheme : kColourScheme).chartBackground);
        EXPECT_EQ(colourScheme.highlightBackground,
                  (c.monochrome ? kMonochromeScheme : kColourScheme).highlightBackground);
    }
}

} // namespace
