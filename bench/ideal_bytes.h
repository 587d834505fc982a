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
