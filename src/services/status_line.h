#pragma once
// The status line: the current directory joined with the chart's file name. The
// path that Save writes to is kept on its own, never parsed back from the display.

#include <string>

// The bottom line runs left of the side panel: 66 columns at 80 x 25.
inline constexpr int kStatusLineWidth = 66;
// The status text stops one column short of the line, so that writing it never wraps
// and scrolls the one-line window.
inline constexpr int kStatusTextWidth = kStatusLineWidth - 1;
// The same on the screen as it is now.
int statusLineWidth();
int statusTextWidth();

extern std::string statusLine; // as shown, in CP437
extern std::string savePath;   // where Save writes the chart, with the path's real bytes

// The status text for a directory and a file name: "/" is joined without a second
// separator; a directory that does not fit is shortened from the left with "...";
// bytes outside 32..126 show as '?'.
std::string formatStatusLine(const std::string& directory, const std::string& name);
void showStatusLine(const std::string& name);
// Shows the status line again for the name last shown, laid out for the screen's width.
void redrawStatusLine();
void resetStatusLine();
