#pragma once
// Alt+U and Alt+E: undo the last change, redo the last undone one. A pending Copy,
// Move or line is cancelled first; the cursor goes to the step's first changed cell,
// the view follows it as Go to does, and chartModified tells whether the cells are
// again those last loaded or saved. With nothing to undo or redo nothing happens.
// Both return 1 when a step was undone or redone.
int undoCommand();
int redoCommand();
