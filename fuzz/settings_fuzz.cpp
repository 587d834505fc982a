// The settings file: any bytes as its text. Every setting must end as one of its
// values, the line named as skipped must be a line of the text, and reading the text a
// second time over its own result must change nothing; the lines that were understood,
// read alone, must give the same settings with nothing skipped.
//
// Input: the file.

#include "fuzz_support.h"

#include "services/settings.h"

#include <string>
#include <string_view>

namespace {

bool same(const Settings& a, const Settings& b) {
    return a.screen == b.screen && a.wrap == b.wrap && a.followLines == b.followLines &&
           a.mouse == b.mouse && a.quickDraw == b.quickDraw;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Settings read;
    const int skipped = applySettingsText(read, text);
    if (read.screen != ScreenSetting::Whole && read.screen != ScreenSetting::Classic)
        fuzzFailure("settings", "screen is none of its values");
    if (read.wrap != WrapSetting::Characters && read.wrap != WrapSetting::Words)
        fuzzFailure("settings", "wrap is none of its values");
    int lines = 0;
    std::string understood;
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++lines;
        Settings scratch;
        if (applySettingsText(scratch, line) == 0) understood.append(line).append("\n");
    }
    if (skipped < 0 || skipped > lines) fuzzFailure("settings", "the skipped line is no line");
    Settings again = read;
    applySettingsText(again, text);
    if (!same(again, read)) fuzzFailure("settings", "reading the text again changed the result");
    Settings alone;
    if (applySettingsText(alone, understood) != 0)
        fuzzFailure("settings", "a line understood alone is skipped among others");
    if (!same(alone, read)) fuzzFailure("settings", "the skipped lines changed the settings");
    return 0;
}
