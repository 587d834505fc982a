#pragma once
// The file picker of Load and Merge: a box over the foot of the side panel listing the
// chart files of the current directory, six at a time.

inline constexpr int kPickerMaxNames = 99;

// Lists the "*.flw" files, lets the user choose one with Up, Down and Enter, and loads
// or merges it according to mergeMode; Esc chooses nothing. Message 7 when there is no
// chart file. Leaves its box on the screen for the caller's drawSidePanel.
void chooseChartFile();
