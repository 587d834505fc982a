#pragma once
// The chart overview (View, Alt+V): a table over the middle of the chart area with one
// line per row of the print range, the row number and each cell's symbol label, paged
// 20 rows at a time. It changes nothing; Esc redraws the chart.

#include "console/screen.h"

inline constexpr ScreenRect kOverviewWindow{14, 1, 52, 23};
// The list below the key hints and the column letters.
inline constexpr ScreenRect kOverviewList{14, 3, 52, 23};
inline constexpr int kOverviewPageRows = 20;

void viewChart();
