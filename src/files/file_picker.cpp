#include "files/file_picker.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "files/command_line_chart.h"
#include "files/current_file.h"
#include "files/earlier_sessions.h"
#include "files/load_save.h"
#include "os/ascii.h"
#include "os/directory.h"
#include "os/directory_listing.h"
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
// On the framed line below the six names while the directory is still being read.
constexpr auto kStillReading = " reading... "_cp;

// One chart file of the list: the name shown and the name it is opened by.
struct ChartEntry {
    std::string shown;
    std::string opened;
};

// The chart files, at most 99, sorted by name. Names that do not fit the 12 columns of
// a DOS name cannot be a chart's name and are left out; the others are shown in
// capitals, as the program names its files. Where two differ only in case, each shows
// and opens as it is on disk, so that both can be chosen.
std::vector<ChartEntry> chartEntries(const std::vector<std::string>& names) {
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

std::vector<ChartEntry> findChartFiles() {
    // The directory is read no further than the 99th name kept.
    return chartEntries(osFindFiles(".flw", isDosFileName, kPickerMaxNames));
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

// The picker as it stands: the list, and while the directory is still being read, the
// charts found so far (the list fills in as the rest is read between keys).
struct Picker {
    std::vector<ChartEntry> names;
    SelectionList list{0, 0, 0, kVisibleNames, false};
    bool reading = false;
    FoundSoFar found;
    const OpenBox* box = nullptr; // drawn only while no box (help) is over it
};

void drawPicker(const Picker& p) {
    drawList(p.names, p.list);
    if (!p.reading) return;
    moveTo(1, kVisibleNames + 1);
    writeText(kStillReading);
}

// The new list, the highlight kept on the name it was on (or the place, where that
// name is gone), at the same place in the view where it can be.
void replaceNames(Picker& p, std::vector<ChartEntry> names) {
    const std::string was =
        p.names.empty() ? std::string() : p.names[static_cast<std::size_t>(p.list.selected)].opened;
    auto same = std::find_if(names.begin(), names.end(),
                             [&](const ChartEntry& e) { return e.opened == was; });
    if (same == names.end())
        same = std::find_if(names.begin(), names.end(), [&](const ChartEntry& e) {
            return asciiSameIgnoringCase(e.opened, was);
        });
    const int count = static_cast<int>(names.size());
    const int selected = same != names.end() ? static_cast<int>(same - names.begin())
                                             : std::min(p.list.selected, std::max(count - 1, 0));
    p.list.count = count;
    p.list.at = std::min({p.list.at, selected, kVisibleNames - 1});
    p.list.selected = selected;
    p.names = std::move(names);
}

// After a piece of the listing: the charts read meanwhile join the list; once the
// listing is read through, the list is the one the whole directory gives.
bool fillIn(void* owner) {
    Picker& p = *static_cast<Picker*>(owner);
    if (!p.reading) return false;
    const std::size_t had = p.found.names.size(), from = p.found.from;
    p.reading = osFindFilesSoFar(".flw", isDosFileName, kPickerMaxNames, p.found);
    if (p.reading && p.found.names.size() == had && p.found.from == from) return false;
    replaceNames(p, p.reading ? chartEntries(p.found.names) : findChartFiles());
    osResetError();
    if (!p.box || !p.box->onTop()) return false;
    drawPicker(p);
    return true;
}

// In a large directory still being read, the picker begins with what its listing holds
// so far; with no chart among it yet, the listing is read on until one comes (or it
// ends). Elsewhere the names are at hand.
void findFirstCharts(Picker& p) {
    p.reading = !osDirectoryListed(".");
    if (p.reading) osReadDirectoryAhead(".");
    while (p.reading && p.found.names.empty()) {
        p.reading = osFindFilesSoFar(".flw", isDosFileName, kPickerMaxNames, p.found);
        if (p.reading && p.found.names.empty()) osReadDirectoryPiece();
    }
    replaceNames(p, p.reading ? chartEntries(p.found.names) : findChartFiles());
    osResetError(); // the search ends with a failed step
}

// Whatever ends the picker, the listing's pieces stop coming to it.
struct FillingIn {
    explicit FillingIn(Picker& p) { setAfterDirectoryPiece(fillIn, &p); }
    ~FillingIn() { setAfterDirectoryPiece(nullptr, nullptr); }
    FillingIn(const FillingIn&) = delete;
    FillingIn& operator=(const FillingIn&) = delete;
};

} // namespace

void chooseChartFile() {
    Picker p;
    findFirstCharts(p);
    if (p.names.empty()) {
        showMessage(msg::CannotAccessCharts);
        return;
    }
    const SelectionView view{drawListedName, scrollNames, &p.names};
    drawPicker(p);
    auto redraw = [&](BoxStep step) {
        if (step != BoxStep::Keep) drawPicker(p);
    };
    const OpenBox box(redraw);
    p.box = &box;
    const FillingIn filling(p);
    const KeyCode ended = runModal(
        {mergeMode ? helpPage::Merge : helpPage::Load, true},
        [&](KeyCode k) {
            if (!p.names.empty()) moveSelection(p.list, view, k);
            if (p.reading) drawPicker(p); // a scroll moves the note
            return false;
        },
        [&] { drawPicker(p); }); // the list may have filled in under the help page
    if (ended != key::Enter) return;
    if (p.names.empty()) { // every chart found went while the rest was read
        showMessage(msg::CannotAccessCharts);
        return;
    }
    const bool loading = mergeMode == 0;
    if (loadChart(p.names[static_cast<std::size_t>(p.list.selected)].opened) == 0 && loading)
        tellOfOtherRun();
}
