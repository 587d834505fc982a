/*
 * Gives monotonic milliseconds, or a replacement clock's value while one is set.
 */
#include "os/clock.h"

#include <time.h>

namespace {

long long (*replacement)() = nullptr;

} // namespace

long long osMilliseconds() {
    if (replacement) return replacement();
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 5,999,999 ns give 2005: the fraction is cut, not rounded.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void osSetClock(long long (*clock)()) {
    replacement = clock;
}
