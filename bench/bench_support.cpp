/*
 * Measures what a program sends in answer to keys, and holds the small number, file and process
 * helpers around that. A step notes the screen and the count of bytes received, types its keys,
 * waits for the output to settle, then sets the bytes sent since against what idealChange finds
 * between the two screens. Results that could not be had come back as NAN, -1 or an empty string,
 * not as errors.
 */
#include "bench_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Takes its own copy because sorting reorders it. An even count gives the upper of the two middle
// values: of 1, 2, 3, 4 it returns 3.
double median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double maximum(const std::vector<double>& v) {
    return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
}

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

std::string fixed(double v, int decimals) {
    if (std::isnan(v)) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

Step named(const std::string& program, const std::string& name) {
    Step s;
    s.program = program;
    s.name = name;
    return s;
}

// A step that was not measured counts as met. A byte limit, where set, replaces the ratio: with no
// limit, an ideal of 200 bytes and a ratio of 1.05, 210 bytes pass and 211 do not.
bool met(const Step& s) {
    if (!s.measured) return true;
    if (s.maxBytes) return s.bytes <= std::size_t(s.maxBytes);
    return double(s.bytes) <= s.ratio * double(s.change.ideal);
}

void showBytes(const std::string& title, const std::string& bytes) {
    std::string text;
    // The unsigned type matters: as a signed char, bytes from 0x80 up would be negative and be
    // escaped as control characters, where now UTF-8 text passes through unchanged.
    for (unsigned char c : bytes) {
        if (c == 0x1b) {
            text += "\\e";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            text += hex;
        } else {
            text += char(c);
        }
    }
    std::fprintf(stderr, "%s (%zu bytes):\n%s\n\n", title.c_str(), bytes.size(), text.c_str());
}

Step measure(PtySession& session, const std::string& program, const std::string& name,
             const std::string& keys) {
    Step s = named(program, name);
    // Both the screen and the offset must be taken before the keys are typed, or part of the
    // answer would be missing from the difference and the byte count.
    const Snapshot before = session.screen();
    const std::size_t offset = session.received();
    session.type(keys);
    session.settle(kQuiet, kLimit);
    const std::string sent = session.receivedSince(offset);
    s.bytes = sent.size();
    s.change = idealChange(before, session.screen());
    s.measured = true;
    if (std::getenv("QUILLOW_BENCH_SHOW")) showBytes(program + ": " + name, sent);
    return s;
}

void press(PtySession& session, const std::string& keys) {
    session.type(keys);
    session.settle(kQuiet, kLimit);
}

bool waitForAfter(PtySession& session, std::size_t offset, const std::string& text,
                  std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        // Searches all the output since offset every time, so a text that arrives split over two
        // reads is still found.
        if (session.receivedSince(offset).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(100us);
    }
    return false;
}

std::string burstOf(const std::string& key) {
    std::string keys;
    for (int i = 0; i < 200; ++i)
        keys += key;
    return keys;
}

bool sameScreen(const Snapshot& a, const Snapshot& b) {
    // Both snapshots must be of the same size, as the count of a's cells indexes both. The cursor
    // is not compared.
    for (std::size_t i = 0; i < a.cells.size(); ++i)
        if (looksDifferent(a.cells[i], b.cells[i])) return false;
    return true;
}

std::string makeDirectory() {
    // A writable array, since mkdtemp puts the chosen name over the X's in place.
    char path[] = "/tmp/quillow-bench-XXXXXX";
    return ::mkdtemp(path) ? path : "";
}

void writeFile(const std::string& path, const std::string& text, mode_t mode) {
    // The temporary stream is closed at the end of this statement, so the text is written out
    // before the mode changes.
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

long fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
}

std::string findProgram(const std::string& name) {
    for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/" + name;
        if (::access(path.c_str(), X_OK) == 0) return path;
    }
    return "";
}

long long procNumber(pid_t pid, const char* file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    // The key must start the line; atoll then skips the blanks and stops at the unit, so "VmHWM:
    // 5120 kB" gives 5120.
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atoll(line.c_str() + key.size());
    return -1;
}

long peakMemoryKb(pid_t pid) {
    return long(procNumber(pid, "status", "VmHWM:"));
}
