#pragma once
// The "Save file?" question before a command that would drop unsaved changes.

// Y saves (through Save as on an unnamed chart), N gives the changes up, Esc cancels.
// 1 after Y or N, 0 after Esc. Called only while chartModified is 1.
int askSaveChanges();
