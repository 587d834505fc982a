#pragma once
// The help viewer: a window over the middle of the screen showing one page of QLW.HLP,
// paged with PgDn and PgUp, closed with Esc, with the screen under it put back.

#include "ui/help_pages.h"

inline constexpr int kHelpPageBytes = 44 * 12 * 2;

// Shows help page `page` (0 to 18). Afterwards lastKey is 0 and the attribute is the
// chart colours; the caller selects its own window again.
void showHelp(int page);
// Shows help page `page`, then puts back the window, cursor and attribute the caller
// had, so that the caller goes on exactly where it was.
void showHelpInPlace(int page);
