#pragma once
// The dialog box at the foot of the side panel, columns 67 to 80, lines 20 to 25 at
// 80 x 25 (kDialogWindow, anchored to the bottom-right corner on a larger screen): a
// title with its shadow, a prompt of two lines and "ESC cancels". The box is never
// erased by its owner; drawSidePanel removes it.

#include "console/screen.h"

#include <string_view>

inline constexpr ScreenRect kDialogWindow{67, 20, 80, 25};
inline constexpr int kDialogCount = 12;
inline constexpr int kDialogTitleLength = 11;
inline constexpr int kDialogPromptLength = 28;

// The dialogs by number (there is no dialog 0).
namespace dialog {
inline constexpr int SetRows = 1;
inline constexpr int Delete = 2;
inline constexpr int Insert = 3;
inline constexpr int SaveAs = 4;
inline constexpr int NewPath = 5;
inline constexpr int GoTo = 6;
inline constexpr int SaveFile = 7; // "Warning": the unsaved-changes question
inline constexpr int Find = 8;
inline constexpr int Wait = 9;
inline constexpr int PrintTo = 10;
inline constexpr int Default = 11;
inline constexpr int ChangedOnDisk = 12; // the chart file changed since it was read or saved
} // namespace dialog

// Title and prompt of dialog n (1 to kDialogCount) in CP437; empty for any other n.
std::string_view dialogTitle(int n);
std::string_view dialogPrompt(int n);

// Draws dialog n over the side panel. Afterwards the output window is the dialog
// window, the attribute the panel colours and the cursor at (13,6); its visibility is
// left alone. Any n outside 1 to kDialogCount draws nothing. Until the panel is drawn
// again, a new layout draws the dialog again at its new place.
void showDialog(int n);
