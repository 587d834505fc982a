/*
 * Sizes the screen from the setting and the console's window, and draws it all again on request.
 * The check for an outdated layout and the resizing both ask wantedSize, so they judge by the same
 * rule.
 */
#include "shell/screen_layout.h"

#include "console/backend.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "services/bottom_note.h"
#include "services/colour_scheme.h"
#include "services/settings.h"
#include "services/status_line.h"
#include "ui/side_panel.h"

#include <algorithm>

namespace {

WindowSize wantedSize() {
    if (settings.screen == ScreenSetting::Classic) return {};
    const WindowSize window = consoleBackend().windowSize();
    // Each dimension has its own minimum: a window 100 wide and 20 high gives 100 columns but
    // kScreenHeight lines.
    return {std::max(window.columns, kScreenWidth), std::max(window.lines, kScreenHeight)};
}

} // namespace

void chooseScreenSize() {
    const WindowSize size = wantedSize();
    setScreenSize(size.columns, size.lines);
}

bool screenLayoutOutdated() {
    const WindowSize size = wantedSize();
    return size.columns != screenWidth() || size.lines != screenHeight();
}

void layOutScreenAgain() {
    chooseScreenSize();
    fitViewToScreen();
    setAttribute(chartColours());
    clearWindow();
    drawSidePanel();
    redrawStatusLine();
    showBottomNoteAgain();
    drawChart();
}
