#include "ui/side_panel.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "services/colour_scheme.h"
#include "services/open_boxes.h"
#include "services/resting_state.h"

namespace {

constexpr auto kTitle0 = "║   File  ║"_cp;
constexpr auto kTitle1 = "║   Edit  ║"_cp;
constexpr auto kTitle2 = "║  Print  ║"_cp;
constexpr auto kTitle3 = "║   Find  ║"_cp;
constexpr auto kTitle4 = "║ Symbols ║"_cp;
constexpr std::string_view kTitles[kMenuTitleCount] = {kTitle0, kTitle1, kTitle2, kTitle3, kTitle4};

constexpr auto kShadow = "▄   ▀▀▀▀▀▀▀▀▀▀▀ "_cp;

// The product name, one word to a line, each line 14 characters.
constexpr const char* kNameBlock[3] = {
    "              ",
    "   QUILLOW    ",
    "              ",
};

int problemCount = 0;

// The count's line, between the menu titles and the product name; blank for none.
void writeProblemCount() {
    // Two lines, so that the last column written wraps into the blank line below.
    setWindow(panelLeft(), anchoredY(18), screenWidth(), anchoredY(19));
    setAttribute(panelColours());
    if (problemCount == 0)
        writeFormat("%14s", "");
    else if (problemCount > 999)
        writeFormat("%-14s", " 999+ problems");
    else
        writeFormat(" %3d problem%-2s", problemCount, problemCount == 1 ? "" : "s");
}

} // namespace

void showPanelProblemCount(int count) {
    if (count == problemCount) return;
    problemCount = count;
    writeProblemCount();
    returnToRestingState();
}

void resetPanelProblemCount() {
    problemCount = 0;
}

std::string_view menuTitle(int index) {
    return kTitles[index];
}
std::string_view titleShadow() {
    return kShadow;
}

void drawSidePanel() {
    setPanelDialog(nullptr); // the panel covers any dialog over it
    setWindow(panelLeft(), 1, screenWidth(), screenHeight());
    setAttribute(panelColours());
    clearWindow();
    writeText("\n\r    F1-Help   ");
    writeText("   F10-Menu   \n\r");
    for (std::string_view title : kTitles) {
        writeChar(' ');
        setAttribute(statusColours());
        writeText(title);
        setAttribute(shadowColours());
        writeText(kShadow);
    }
    setAttribute(panelColours());
    moveTo(1, anchoredY(20));
    writeText(kNameBlock[0]);
    writeText(kNameBlock[1]);
    writeText(kNameBlock[2]);
    writeText("\n\r");
    writeFormat(" Version %-5.5s", QUILLOW_VERSION);
    if (problemCount) writeProblemCount();
    returnToRestingState();
}
