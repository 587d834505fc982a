#include "files/file_picker.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "files/command_line_chart.h"
#include "files/current_file.h"
#include "files/earlier_sessions.h"
#include "files/load_save.h"
#include "os/ascii.h"
#include "os/directory.h"
#include "os/errors.h"
#include "services/colour_scheme.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "services/open_boxes.h"
#include "ui/help_pages.h"
#include "ui/modal.h"
#include "ui/selection_list.h"

#include <algorithm>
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

// One chart file of the list: the name shown and the name it is opened by.
struct ChartEntry {
    std::string shown;
    std::string opened;
};

// The chart files, at most 99, sorted by name. Names that do not fit the 12 columns of
// a DOS name cannot be a chart's name and are left out; the others are shown in
// capitals, as the program names its files. Where two differ only in case, each shows
// and opens as it is on disk, so that both can be chosen.
std::vector<ChartEntry> findChartFiles() {
    // The directory is read no further than the 99th name kept.
    const std::vector<std::string> names = osFindFiles(".flw", isDosFileName, kPickerMaxNames);
    std::vector<ChartEntry> entries;
    for (const std::string& name : names) {
        const std::string upper = asciiUpper(name);
        const bool twin = std::count_if(names.begin(), names.end(), [&](const std::string& n) {
                              return asciiUpper(n) == upper;
                          }) > 1;
        entries.push_back(twin ? ChartEntry{name, name} : ChartEntry{upper, upper});
    }
    std::sort(entries.begin(), entries.end(), [](const ChartEntry& a, const ChartEntry& b) {
        const std::string ua = asciiUpper(a.shown), ub = asciiUpper(b.shown);
        return ua != ub ? ua < ub : a.shown < b.shown;
    });
    return entries;
}

void drawBox() {
    setWindow(anchored(kPickerBox));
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

void drawListedName(const void* owner, int entry, int at, bool highlighted) {
    const auto& names = *static_cast<const std::vector<ChartEntry>*>(owner);
    writeName(names[static_cast<std::size_t>(entry)].shown, at + 1, highlighted);
}

// The list scrolls one line inside the frame, whose right edge never moves.
void scrollNames(const void*, int direction) {
    if (direction > 0) {
        setWindow(anchored(kScrollDown));
        moveTo(1, kVisibleNames);
        writeText("\n\r\n\r");
    } else {
        setWindow(anchored(kScrollUp));
        insertLine();
    }
    setWindow(anchored(kListSix));
}

// The box with the names in view, the selected one highlighted.
void drawList(const std::vector<ChartEntry>& names, const SelectionList& list) {
    drawBox();
    setWindow(anchored(kListWindow));
    for (int at = 0; at < list.visible; ++at) {
        const int entry = list.selected - list.at + at;
        if (entry < list.count) drawListedName(&names, entry, at, entry == list.selected);
    }
}

} // namespace

void chooseChartFile() {
    const std::vector<ChartEntry> names = findChartFiles();
    osResetError(); // the search ends with a failed step
    if (names.empty()) {
        showMessage(msg::CannotAccessCharts);
        return;
    }
    SelectionList list{static_cast<int>(names.size()), 0, 0, kVisibleNames, false};
    const SelectionView view{drawListedName, scrollNames, &names};
    drawList(names, list);
    auto redraw = [&](BoxStep step) {
        if (step != BoxStep::Keep) drawList(names, list);
    };
    const OpenBox box(redraw);
    const KeyCode ended = runModal(
        {mergeMode ? helpPage::Merge : helpPage::Load, true},
        [&](KeyCode k) {
            moveSelection(list, view, k);
            return false;
        },
        [&] {
            setWindow(anchored(kListWindow));
            drawListedName(&names, list.selected, list.at, true);
        });
    if (ended != key::Enter) return;
    const bool loading = mergeMode == 0;
    if (loadChart(names[static_cast<std::size_t>(list.selected)].opened) == 0 && loading)
        tellOfOtherRun();
}
