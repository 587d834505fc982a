#pragma once
// The symbol library the program shipped before the present one. Charts drawn with it
// keep its pictures (a decision of curves, another manual input and off-page connector)
// and its text fields (the lines and arrows took short labels in other places), so a
// cell of such a chart is read against this library where it explains the cell better
// than the loaded one: its typed text is then text wherever its field was.

#include "chart/symbols.h"

// The earlier library's record of symbol n where it differs from the present one, or
// nullptr where the two are the same (and for a number outside the library). A record
// whose picture did not change has the loaded library's picture.
const SymbolRecord* earlierSymbolRecord(int n);
