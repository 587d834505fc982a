#pragma once
// The range of chart rows that printing and the overview cover: rows printFirstRow to
// printEndRow - 1, by default all 99. Only Set rows changes it; an end at or below the
// first row makes the range empty.
extern int printFirstRow;
extern int printEndRow;
void resetPrintRange();

// Set rows (Alt+S): asks for the first and the last row, both 1-based and included.
// Esc keeps the range; Enter sets it, an empty field counting as 0.
void setPrintRows();
