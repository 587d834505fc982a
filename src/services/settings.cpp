/*
 * Turns `name = value` text into fields of a Settings, by way of a table of the accepted pairs.
 * readSettingsFile finds the path, reads the file up to a limit and applies its lines to the
 * global settings. The first line refused is remembered with its path until takeSkippedSetting
 * fetches it.
 */
#include "services/settings.h"

#include "os/ascii.h"
#include "os/errors.h"
#include "os/files.h"
#include "os/process.h"

#include <utility>

Settings settings;

namespace {

SkippedSetting skippedSetting;

// Reads of the file stop here; a settings file is a few lines.
constexpr std::size_t kMostSettingsBytes = 64 * 1024;

// One row for each accepted pair. The lambdas capture nothing, so they convert to plain function
// pointers; a new value needs only a new row.
struct Choice {
    std::string_view name;
    std::string_view value;
    void (*set)(Settings&);
};

constexpr Choice kChoices[] = {
    {"screen", "whole", [](Settings& s) { s.screen = ScreenSetting::Whole; }},
    {"screen", "classic", [](Settings& s) { s.screen = ScreenSetting::Classic; }},
    {"wrap", "characters", [](Settings& s) { s.wrap = WrapSetting::Characters; }},
    {"wrap", "words", [](Settings& s) { s.wrap = WrapSetting::Words; }},
    {"follow-lines", "yes", [](Settings& s) { s.followLines = true; }},
    {"follow-lines", "no", [](Settings& s) { s.followLines = false; }},
    {"mouse", "yes", [](Settings& s) { s.mouse = true; }},
    {"mouse", "no", [](Settings& s) { s.mouse = false; }},
    {"quick-draw", "yes", [](Settings& s) { s.quickDraw = true; }},
    {"quick-draw", "no", [](Settings& s) { s.quickDraw = false; }},
};

// Blanks around a line and either side of `=`, and a line end of CR LF.
constexpr std::string_view kBlanks = " \t\r";

// "mouse = no # off" is cut at the hash, trimmed to "mouse = no" and split into "mouse" and "no".
// Blank and comment lines count as understood.
bool applyLine(Settings& into, std::string_view line) {
    if (const auto hash = line.find('#'); hash != std::string_view::npos)
        line = line.substr(0, hash);
    line = trimmed(line, kBlanks);
    if (line.empty()) return true;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    return applySetting(into, trimmed(line.substr(0, equals), kBlanks),
                        trimmed(line.substr(equals + 1), kBlanks));
}

} // namespace

// Both parts must match exactly, including case: "Mouse" is refused.
bool applySetting(Settings& into, std::string_view name, std::string_view value) {
    for (const Choice& c : kChoices)
        if (c.name == name && c.value == value) {
            c.set(into);
            return true;
        }
    return false;
}

int applySettingsText(Settings& into, std::string_view text) {
    int skipped = 0;
    // Numbers count from 1 and include blank lines, so they match an editor's. A refused line does
    // not stop the later ones, and of two lines for one setting the last wins.
    for (int number = 1; !text.empty(); ++number) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!applyLine(into, line) && skipped == 0) skipped = number;
    }
    return skipped;
}

std::string settingsFilePath() {
    // Relative values are ignored, as the convention for these variables asks.
    const char* config = osGetEnvironment("XDG_CONFIG_HOME");
    // An absolute XDG_CONFIG_HOME settles the path, even if no file is there; HOME is not tried
    // after it.
    if (config && config[0] == '/') return std::string(config) + "/quillow/settings";
    const char* home = osGetEnvironment("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config/quillow/settings";
    return {};
}

void readSettingsFile() {
    const std::string path = settingsFilePath();
    if (path.empty()) return;
    std::string text;
    const OsReadEnd end = osReadWholeFile(path, kMostSettingsBytes, text);
    osResetError();
    if (end == OsReadEnd::NotOpened) return;
    if (const int line = applySettingsText(settings, text)) skippedSetting = {line, path};
}

SkippedSetting takeSkippedSetting() {
    SkippedSetting taken;
    std::swap(taken, skippedSetting);
    return taken;
}
