#pragma once
// The unsaved-changes guard before a command that would drop unsaved changes (Load, New
// file, Exit), with its "Save file?" question.

// True when the command may go ahead: nothing is unsaved, or the user answered the
// question with Y and the chart was saved (through Save as on an unnamed chart), or with
// N and gave the changes up. Esc keeps the changes and the user in the chart.
bool unsavedChangesGuard();
