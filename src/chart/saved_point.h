#pragma once
// The chart's cells as they were last loaded or saved, to tell whether an undo or a
// redo has brought them back.

// Notes the chart's cells as they now stand as the saved point.
void markSavedPoint();
// No state of the cells is saved any more (a load that stopped early): every state
// counts as changed.
void forgetSavedPoint();
// Whether every cell holds what it held at the saved point (symbol and all the text
// bytes a save would write).
bool atSavedPoint();
