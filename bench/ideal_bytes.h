#pragma once
// The fewest bytes that take a terminal from one screen to the next: the changed
// cells' characters in UTF-8, and the cheapest cursor moves and colour changes that
// reach them, in reading order; runs of blanks erased (ECH, EL) where that is cheaper,
// the screen cleared first where that is, or the lines of a scroll region moved first
// (as the editors do when their view scrolls). The cheapest of these ways counts.

#include "emulator.h"

#include <cstddef>

struct ScreenChange {
    int cells = 0;         // cells that look different
    std::size_t ideal = 0; // bytes
};

ScreenChange idealChange(const Snapshot& before, const Snapshot& after);
