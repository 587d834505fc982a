#pragma once
// The side panel, columns 67 to 80: key hints, the five menu titles with their shadows
// and the product name. Menus, dialogs and the file picker draw over it and never
// clean up; drawing the panel again, whole, restores it.

#include <string_view>

inline constexpr int kPanelLeft = 67;
inline constexpr int kMenuTitleCount = 5;

// The menu titles in CP437, 11 characters each (the menu bar uses them too).
std::string_view menuTitle(int index);
// The string written after every title: its "▄" and row of "▀" wrap into a shadow.
std::string_view titleShadow();

// Redraws the whole panel and returns to the chart's resting state.
void drawSidePanel();
