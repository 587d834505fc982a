#include "harness.h"

#include "services/colour_scheme.h"
#include "services/configuration.h"
#include "services/settings.h"
#include "shell/command_line.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedVariable() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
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
        const ScopedVariable x("XDG_CONFIG_HOME", c.xdg), h("HOME", c.home);
        EXPECT_EQ(settingsFilePath(), c.path);
    }
    const ScopedVariable x("XDG_CONFIG_HOME", xdg.c_str());
    readSettingsFile();
    EXPECT_EQ(settings.screen, ScreenSetting::Classic);
    EXPECT_EQ(settings.wrap, WrapSetting::Characters);
    EXPECT_EQ(takeSkippedSetting().line, 0);
    // A directory in the file's place, or no file, is no error and changes nothing.
    settings = Settings{};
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
    const ScopedVariable x("XDG_CONFIG_HOME", (dir + "/cfg").c_str()), h("HOME", dir.c_str());
    readSettingsFile();
    EXPECT_EQ(settings.screen, ScreenSetting::Classic);
    EXPECT_EQ(settings.wrap, WrapSetting::Words);
    EXPECT_TRUE(settings.followLines);
    EXPECT_FALSE(settings.mouse);
    EXPECT_EQ(takeSkippedSetting().line, 0);
}

TEST_F(SettingsTest, ASkippedLineIsNamedOnceOnTheBottomLine) {
    fs::create_directories(dir + "/cfg/quillow");
    writeFile(dir + "/cfg/quillow/settings", "screen = classic\nscreen = tiny\nbad\n");
    const ScopedVariable x("XDG_CONFIG_HOME", (dir + "/cfg").c_str()), h("HOME", dir.c_str());
    readSettingsFile();
    keys.window = {160, 50};
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::Enter});
    run();
    EXPECT_EQ(screenWidth(), 80) << "the lines understood apply";
    int named = 0;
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
    const ScopedVariable y("XDG_CONFIG_HOME", deep.c_str()), g("HOME", "/nowhere");
    readSettingsFile();
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    start({key::Enter});
    run();
    bool cut = false;
    for (const std::string& line : keys.bottomLines)
        cut = cut || (line.rfind("Skipped the setting in line 1 of ...ddd", 0) == 0 &&
                      line.find("d/quillow/settings.") == 65 - 19);
    EXPECT_TRUE(cut);
}

TEST_F(SettingsTest, FlagsLeadTheCommandLineAndSayTheirSettings) {
    const struct {
        std::vector<std::string> args;
        int code;
        std::vector<std::pair<std::string, std::string>> settings;
        int left; // arguments left for the editor
    } cases[] = {
        {{"--no-mouse"}, kRunEditor, {{"mouse", "no"}}, 1},
        {{"--screen=classic", "--wrap=words", "PLAN.FLW"},
         kRunEditor,
         {{"screen", "classic"}, {"wrap", "words"}},
         2},
        {{"--follow-lines", "--no-follow-lines", "--follow-lines=yes", "--mouse=yes"},
         kRunEditor,
         {{"follow-lines", "yes"},
          {"follow-lines", "no"},
          {"follow-lines", "yes"},
          {"mouse", "yes"}},
         1},
        {{"--no-mouse", "--", "-x.flw"}, kRunEditor, {{"mouse", "no"}}, 2},
        {{"--screen=wide"}, 2, {}, 2},
        {{"--no-screen"}, 2, {}, 2},
        {{"--wrap=words", "--help"}, 2, {{"wrap", "words"}}, 2},
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"quillow"};
        words.insert(words.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());
        char** args = argv.data();
        EditorOptions options;
        EXPECT_EQ(runCommandLine(argc, args, options), c.code) << c.args[0];
        EXPECT_EQ(options.settings, c.settings) << c.args[0];
        if (c.code == kRunEditor) {
            EXPECT_EQ(argc, c.left) << c.args[0];
        }
    }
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
        const ScopedVariable v("NO_COLOR", c.noColor);
        writeFile("QLW.CNF", c.cnf);
        start();
        run();
        EXPECT_EQ(configuration.monochrome, c.monochrome) << (c.noColor ? c.noColor : "unset");
        EXPECT_EQ(colourScheme.chartBackground,
                  (c.monochrome ? kMonochromeScheme : kColourScheme).chartBackground);
        EXPECT_EQ(colourScheme.highlightBackground,
                  (c.monochrome ? kMonochromeScheme : kColourScheme).highlightBackground);
    }
}

} // namespace
