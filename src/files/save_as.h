#pragma once
// Save as: asks for a new name and saves the chart under it; never replaces a file.

// After Esc in the name field lastKey is Esc and nothing has changed. An empty name
// saves nothing; a name that exists already gives message 19.
void saveChartAs();
