#pragma once
// Loading a chart file into the editor and saving the chart to its file, with what goes
// with them: the messages, the status line, the saved point and the recovery file.

#include "files/chart_file.h"

#include <string>

// Writes the chart to the save path and clears chartModified; message 5 (chartModified
// kept) when it cannot be saved. A saved chart needs its recovery file no more. With
// ChartWrite::NewFile (Save as) a file that took the name meanwhile is kept: message
// 19. True when the chart was saved.
bool saveChart(ChartWrite how = ChartWrite::Replace);
// Reads the file name into an emptied chart (Load, mergeMode 0) or over the current
// chart from the cursor's row down (Merge), then redraws. 1 (after message 6, nothing
// changed) when the file cannot be opened, else 0. A Load that stopped early (a read
// error, no room) leaves an unnamed chart with changes, so that a save can never
// replace the whole file with the part that was read.
int loadChart(const std::string& name);
// The chart no longer comes from a file (New file, a load that stopped early): it is
// unnamed, its recovery file is given up and its file on disk forgotten.
void nameChartUnnamed();
