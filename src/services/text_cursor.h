#pragma once
// The text cursor: shown while the user types into a field, hidden over the chart.
void showCursor();
void hideCursor();
