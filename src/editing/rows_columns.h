#pragma once
// Insert and Delete of a whole row or column at the cursor. The dialog asks which is
// meant; the cursor's row or column is the pivot and the cursor does not move. Cells
// are shifted by handing their records from slot to slot, so a shift needs no memory.

// Deletes the cursor's row or column; the rows below (columns to the right) close the
// gap. Returns 1 when done, 0 after Esc, having then redrawn the side panel itself.
int deleteRowOrColumn();
// Opens an empty row or column at the cursor. Returns 1 when done, also when nothing
// had to move (row 99, column F); 0 after Esc or when cells would be pushed off the chart.
int insertRowOrColumn();
