#pragma once
// Drawing the visible cells of the chart and the current-cell marker.

// Redraws the chart area from the view's origin, then the marker; ends at rest.
void drawChart();
// Draws (show 1) or erases (show 0) the marker on the current cell's bottom line.
void markCurrentCell(int show);
// After the cursor's column and row were set to any cell: moves the view so that the
// cell is visible, and redraws.
void scrollToCursor();
