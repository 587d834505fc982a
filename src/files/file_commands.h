#pragma once
// The File menu's commands on the chart as a whole: Load, Merge and New file.

void loadCommand();    // F3: choose a chart file and load it
void mergeCommand();   // F7: choose a chart file and merge it from the cursor's row
void newFileCommand(); // F4: an empty, unnamed chart
