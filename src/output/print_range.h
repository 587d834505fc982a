#pragma once
// The range of chart rows that printing and the overview cover; by default all 99.
extern int printFirstRow;
extern int printEndRow;
void resetPrintRange();
