/*
 * Reads the monotonic clock in milliseconds, or a replacement set through osSetClock, and writes
 * file times as short local dates; the replacement does not affect the latter.
 */
#include "os/clock.h"

#include <time.h>

namespace {

long long (*replacement)() = nullptr;

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

long long osMilliseconds() {
    if (replacement) return replacement();
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole milliseconds, the rest cut off: 2 s and 345678901 ns give 2345.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void osSetClock(long long (*clock)()) {
    replacement = clock;
}

std::string osFileTimeText(long long epochNs) {
    const time_t when = static_cast<time_t>(epochNs / 1000000000LL);
    const time_t now = ::time(nullptr);
    tm at{}, today{};
    if (!::localtime_r(&when, &at) || !::localtime_r(&now, &today)) return "?";
    std::string text = std::string(kMonths[at.tm_mon]) + " " + std::to_string(at.tm_mday) + " ";
    // tm_year counts from 1900, so 125 is written as 2025. A time in a later year takes this form
    // too.
    if (at.tm_year != today.tm_year) return text + std::to_string(at.tm_year + 1900);
    const auto twoDigits = [](int n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
    return text + twoDigits(at.tm_hour) + ":" + twoDigits(at.tm_min);
}
