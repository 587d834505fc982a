#pragma once
// The user's settings: each default keeps the editor as it always was. Start-up fills
// them from the settings file and the command line before anything is drawn.

enum class ScreenSetting { Whole, Classic };  // the whole window, or 80 x 25 at its top-left
enum class WrapSetting { Characters, Words }; // how a text field wraps on Enter

struct Settings {
    ScreenSetting screen = ScreenSetting::Whole;
    WrapSetting wrap = WrapSetting::Characters;
    bool followLines = false; // Alt+M, Alt+I and Alt+D keep flow lines joined
    bool mouse = true;        // mouse reports while the chart shows
};

extern Settings settings;

void resetSettings();
