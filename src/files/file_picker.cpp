#include "files/file_picker.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "files/chart_file.h"
#include "files/command_line_chart.h"
#include "files/current_file.h"
#include "os/directory.h"
#include "os/errors.h"
#include "shell/services/colour_scheme.h"
#include "shell/services/key_input.h"
#include "shell/services/messages.h"
#include "ui/help_viewer.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr ScreenRect kPickerBox{67, 15, 80, 25};
// The seven framed lines; column 80 is the frame's right edge.
constexpr ScreenRect kListWindow{68, 17, 80, 23};
constexpr ScreenRect kListSix{68, 17, 80, 22};
// Scrolling stops one column short of the frame, so the edge never moves.
constexpr ScreenRect kScrollDown{68, 17, 79, 23};
constexpr ScreenRect kScrollUp{68, 17, 79, 22};
constexpr int kVisibleNames = 6;

constexpr auto kLoadTitle = "│   Load  │"_cp;
constexpr auto kMergeTitle = "│  Merge  │"_cp;
constexpr auto kShadow = "▄   ▀▀▀▀▀▀▀▀▀▀▀ "_cp;
constexpr auto kFrameLine = "│            │"_cp;
constexpr auto kFrameFoot = "└─\x18──\x19──\x11─┘──┘ ESC cancels"_cp;

// The chart files as the directory delivers them, at most 99: the directory is read no
// further than that. Names that do not fit the 12 columns of a DOS name cannot be a
// chart's name and are left out; the others are shown in capitals, as the program
// names its files.
std::vector<std::string> findChartFiles() {
    std::vector<std::string> names = osFindFiles(".flw", isDosFileName, kPickerMaxNames);
    for (std::string& name : names)
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return names;
}

void drawBox() {
    setWindow(kPickerBox);
    moveTo(2, 1);
    setAttribute(highlightColours());
    writeText(mergeMode ? kMergeTitle : kLoadTitle);
    setAttribute(shadowColours());
    writeText(kShadow);
    setAttribute(panelColours());
    for (int i = 0; i < 7; ++i)
        writeText(kFrameLine);
    writeText(kFrameFoot);
}

void writeName(const std::string& name, int line, bool highlighted) {
    moveTo(1, line);
    setAttribute(highlighted ? statusColours() : panelColours());
    writeFormat("%-12s", name.c_str());
    setAttribute(panelColours());
}

} // namespace

void chooseChartFile() {
    const std::vector<std::string> names = findChartFiles();
    osResetError(); // the search ends with a failed step
    if (names.empty()) {
        showMessage(msg::CannotAccessCharts);
        return;
    }
    drawBox();
    setWindow(kListWindow);
    for (int i = 0; i < kVisibleNames && i < static_cast<int>(names.size()); ++i)
        writeFormat("%s\n\r", names[static_cast<std::size_t>(i)].c_str());
    int selected = 0, line = 1;
    writeName(names[0], line, true);
    const int last = static_cast<int>(names.size()) - 1;
    for (;;) {
        const KeyCode k = readKey();
        if (k == key::Esc) return;
        if (k == key::Enter) break;
        if (k == key::F1) {
            showHelpInPlace(mergeMode ? helpPage::Merge : helpPage::Load);
            setWindow(kListWindow);
            writeName(names[static_cast<std::size_t>(selected)], line, true);
        } else if (k == key::Down && selected < last) {
            writeName(names[static_cast<std::size_t>(selected)], line, false);
            ++selected;
            if (line < kVisibleNames) {
                ++line;
            } else {
                setWindow(kScrollDown);
                moveTo(1, kVisibleNames);
                writeText("\n\r\n\r");
                setWindow(kListSix);
            }
            writeName(names[static_cast<std::size_t>(selected)], line, true);
        } else if (k == key::Up && selected > 0) {
            writeName(names[static_cast<std::size_t>(selected)], line, false);
            --selected;
            if (line > 1) {
                --line;
            } else {
                setWindow(kScrollUp);
                insertLine();
                setWindow(kListSix);
            }
            writeName(names[static_cast<std::size_t>(selected)], line, true);
        }
    }
    loadChart(names[static_cast<std::size_t>(selected)]);
}
