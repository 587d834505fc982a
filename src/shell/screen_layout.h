#pragma once
// The screen's size follows the terminal's window (or stays 80 x 25 with the classic
// setting); when the window changes size, the chart lays the screen out again.

// Sizes the screen for the window and the setting, before anything is drawn.
void chooseScreenSize();
// The window has a size the screen was not laid out for.
bool screenLayoutOutdated();
// Sizes the screen anew and draws all of it: the chart with the cursor's cell still in
// view, the side panel at the right edge, the bottom line along the last line.
void layOutScreenAgain();
