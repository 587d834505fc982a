#pragma once
// The pull-down menus: F10 makes the side panel's five titles a menu bar, Enter pulls
// down a title's menu of commands. Choosing an item runs nothing: the item's KeyCode is
// left in lastKey for the command loop to dispatch as if it had been typed.

#include "console/keys.h"

// Runs the menu bar. Returns with the side panel redrawn (the chart's resting state)
// and lastKey holding the chosen item's KeyCode, or Esc when the bar was left.
void openMenu();
// The same, with title `title` chosen at once, as F10, the arrows to it and Enter would.
void openMenuAt(int title);
// The side-panel title at a screen cell (a click on it), or -1.
int menuTitleAt(MousePosition cell);
