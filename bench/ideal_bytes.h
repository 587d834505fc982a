#pragma once
// The fewest bytes that take a terminal from one screen to the next: the changed
// cells' characters in UTF-8, and the cheapest cursor moves and colour changes that
// reach them, in reading order.

#include "emulator.h"

#include <cstddef>

struct ScreenChange {
    int cells = 0;         // cells that look different
    std::size_t ideal = 0; // bytes
};

ScreenChange idealChange(const Snapshot& before, const Snapshot& after);

// The same where the terminal may first move the lines top..bottom (0-based) up by n
// (down for n < 0) with a scroll region: the region set, n lines moved, the region
// put back, then the cells that still differ, the lines moved in counting as changed.
ScreenChange idealChangeWithScroll(const Snapshot& before, const Snapshot& after, int top,
                                   int bottom, int n);
