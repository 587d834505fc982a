#pragma once
// The side panel, the 14 columns at the screen's right edge (67 to 80 at 80 x 25): key
// hints and the five menu titles with their shadows at its top, the product name and
// version at its foot. Menus, dialogs and the file picker draw over it and never clean
// up; drawing the panel again, whole, restores it.

#include <string_view>

#include "console/screen.h"

// The panel's first column.
inline int panelLeft() {
    return screenWidth() - 13;
}
inline constexpr int kMenuTitleCount = 5;

// The menu titles in CP437, 11 characters each (the menu bar uses them too).
std::string_view menuTitle(int index);
// The string written after every title: its "▄" and row of "▀" wrap into a shadow.
std::string_view titleShadow();

// Redraws the whole panel and returns to the chart's resting state.
void drawSidePanel();

// How many problems the chart's flow has (chart/flow_check.h), shown on the panel above
// its foot while there are any; drawn at once, and again with the whole panel.
void showPanelProblemCount(int count);
// The count forgotten, not drawn (a new program run).
void resetPanelProblemCount();
