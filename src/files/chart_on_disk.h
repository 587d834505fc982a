#pragma once
// The chart's file as this run last read or wrote it, so that a save does not silently
// replace what another run (or program) wrote there since: Save then asks first.

// After a whole load or a save: the file at the save path is the chart's.
void rememberChartOnDisk();
// The chart no longer comes from a file (New file, a load that stopped early).
void forgetChartOnDisk();
// Before a save: true when it may go ahead, the file being as it was or the user
// choosing to overwrite it (Y in dialog 12); false when the user kept it (N or Esc).
// Costs one stat.
bool mayOverwriteChartOnDisk();
