// Loaded into a program under test (LD_PRELOAD) to put a slow serial link between it
// and its terminal: bytes written to a terminal cross at QUILLOW_BENCH_BAUD baud, 10
// bits a byte, and a write returns only once its bytes have crossed, as on a line with
// no buffer to speak of. The program meanwhile cannot answer its keys, which pile up;
// what it does with them is what the benchmark sees. Plain C calls only, so that it
// brings nothing into the program beside itself.

#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {

using Write = ssize_t (*)(int, const void*, size_t);

constexpr long long kNs = 1'000'000'000LL;

// When the link has carried everything written so far, in nanoseconds.
long long freeAt = 0;

long long now() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * kNs + t.tv_nsec;
}

void sleepUntil(long long at) {
    const timespec t{static_cast<time_t>(at / kNs), static_cast<long>(at % kNs)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

long baud() {
    static const long rate = [] {
        const char* text = std::getenv("QUILLOW_BENCH_BAUD");
        return text ? std::atol(text) : 0L;
    }();
    return rate;
}

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t length) {
    static const auto next = reinterpret_cast<Write>(::dlsym(RTLD_NEXT, "write"));
    if (baud() <= 0 || !::isatty(fd)) return next(fd, bytes, length);
    // A hundredth of a second's worth at a time, so that the terminal sees the bytes
    // come as the link delivers them.
    const size_t piece = baud() / 1000 > 0 ? static_cast<size_t>(baud() / 1000) : 1;
    const long long perByte = 10 * kNs / baud();
    const char* at = static_cast<const char*>(bytes);
    size_t done = 0;
    while (done < length) {
        const size_t n = length - done < piece ? length - done : piece;
        const long long start = freeAt > now() ? freeAt : now();
        freeAt = start + perByte * static_cast<long long>(n);
        sleepUntil(freeAt);
        const ssize_t written = next(fd, at + done, n);
        if (written <= 0) return done ? static_cast<ssize_t>(done) : written;
        done += static_cast<size_t>(written);
    }
    return static_cast<ssize_t>(done);
}
