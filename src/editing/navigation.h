#pragma once
// The cursor keys of the chart. A step inside the view moves only the marker; a step
// that leaves the view moves the view and redraws; a key that cannot move does nothing.

void cursorUp();
void cursorDown();
void cursorLeft();
void cursorRight();
void pageUp();
void pageDown();
void cursorHome();   // column A of the row
void cursorEnd();    // column F of the row
void cursorTop();    // row 1 of the column (Ctrl+Home)
void cursorBottom(); // row 99 of the column (Ctrl+End)
// The cell shown at view column and view row (from 0; a click on it): the marker
// moves there as the arrow keys would take it, the view stays.
void cursorToVisibleCell(int viewColumn, int viewRow);
