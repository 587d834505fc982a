#pragma once
// Copy, Move and Clear: whole cells. Copy and Move mark a source cell and are completed
// with Enter on an empty cell; Clear empties the current cell at once.

// Alt+C (kCopy), Alt+M (kMove) and Alt+J (kLine, the start of a line): an occupied
// current cell becomes the source and the marker shows the mode; on an empty cell
// nothing changes.
void markTransferSource(int mode);
// Enter: fills the empty current cell with a copy of the source, and for a Move empties
// the source. Returns 0 when no transfer was pending, else 1, also when the target was
// refused (the transfer then stays pending).
int completeTransfer();
// Esc: no transfer is pending any more; the marker is redrawn.
void cancelTransfer();
// Del: empties an occupied current cell and returns 1; 0 for an empty cell.
int clearCurrentCell();
