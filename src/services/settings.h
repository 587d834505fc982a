#pragma once
// The user's settings: each default keeps the editor as it always was. Start-up fills
// them from the settings file and the command line before anything is drawn.

#include <string>
#include <string_view>

enum class ScreenSetting { Whole, Classic };  // the whole window, or 80 x 25 at its top-left
enum class WrapSetting { Characters, Words }; // how a text field wraps on Enter

struct Settings {
    ScreenSetting screen = ScreenSetting::Whole;
    WrapSetting wrap = WrapSetting::Characters;
    bool followLines = false; // Alt+M, Alt+I and Alt+D keep flow lines joined
    bool mouse = true;        // mouse reports while the chart shows
    // A character typed on a symbol starts its text; Enter on the text of a symbol just
    // placed and joined puts the cursor where the next step goes.
    bool quickDraw = false;
};

extern Settings settings;

// Sets one setting by its name in the file (screen, wrap, follow-lines, mouse,
// quick-draw) to a
// value it takes; false, changing nothing, for a name or value not understood.
bool applySetting(Settings& into, std::string_view name, std::string_view value);

// `name = value` lines, `#` comments and blank lines; spaces around either side. Every
// line understood is applied; returns the number of the first line that is not (0 when
// all are).
int applySettingsText(Settings& into, std::string_view text);

// $XDG_CONFIG_HOME/quillow/settings, else ~/.config/quillow/settings; empty when
// neither variable names a directory.
std::string settingsFilePath();

// Reads the settings file into settings; a file that cannot be read changes nothing.
// The first line not understood is noted for the bottom line.
void readSettingsFile();
struct SkippedSetting {
    int line = 0; // 0: none
    std::string file;
};
// The line skipped, taken once.
SkippedSetting takeSkippedSetting();
