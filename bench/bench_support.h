#pragma once
// What every part of the benchmark shares: the keys as a terminal sends them, the rows
// of the report (a step's bytes, a time, a count), and the small helpers that run a
// program on a pseudo-terminal and read what it did.

#include "ideal_bytes.h"
#include "pty_session.h"

#include <chrono>
#include <cmath>
#include <string>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

inline constexpr auto kQuiet = 150ms; // longer than the program's 50 ms wait for a lone Esc
inline constexpr auto kLimit = 10s;
inline constexpr double kTargetRatio = 1.05;
inline constexpr double kTargetScrollRatio = 1.2; // the steps that scroll the view
// No key waits longer than this in a directory of 100,000 files, in any state.
inline constexpr double kTargetKeyWaitMs = 5;

// Keys as an xterm sends them.
namespace keys {
inline const std::string Right = "\x1b[C", Left = "\x1b[D", Down = "\x1b[B", Up = "\x1b[A";
inline const std::string PgDn = "\x1b[6~", PgUp = "\x1b[5~", Home = "\x1b[H";
inline const std::string AltT = "\x1bt", AltJ = "\x1bj",
                         AltD = "\x1b"
                                "d",
                         AltI = "\x1bi";
inline const std::string AltU = "\x1bu", AltG = "\x1bg", AltP = "\x1bp", AltX = "\x1bx";
inline const std::string CtrlEnd = "\x1b[1;5F", CtrlHome = "\x1b[1;5H";
inline const std::string F1 = "\x1bOP", F2 = "\x1bOQ", F3 = "\x1bOR", F4 = "\x1bOS";
inline const std::string F5 = "\x1b[15~", F6 = "\x1b[17~", F8 = "\x1b[19~", F10 = "\x1b[21~";
inline const std::string Esc = "\x1b", Enter = "\r";
} // namespace keys

struct Step {
    std::string program, name;
    bool measured = false;
    std::size_t bytes = 0;
    ScreenChange change;
    // The target: at most this many bytes, or else at most ratio x the ideal.
    int maxBytes = 0;
    double ratio = kTargetRatio;
    bool targeted = true; // held to a target
    std::string note;     // why a target is missed, where that is known
};

struct Timing {
    std::string name;
    std::vector<double> ms;
    double target = 0; // for the median; 0: none
    std::string note;  // why a target is missed, where that is known
};

// Counts that are not times: system calls, wake-ups.
struct Count {
    std::string name;
    double value = NAN;
    std::string target; // empty: none
    bool met = true;
};

double median(std::vector<double> v);
double maximum(const std::vector<double>& v);
double msBetween(Clock::time_point a, Clock::time_point b);
std::string fixed(double v, int decimals);

Step named(const std::string& program, const std::string& name);
bool met(const Step& s);
// Types keys and waits for the program to finish answering them: what it sent.
Step measure(PtySession& session, const std::string& program, const std::string& name,
             const std::string& keys);
void press(PtySession& session, const std::string& keys);
// With QUILLOW_BENCH_SHOW set, each step's bytes go to standard error, escaped.
void showBytes(const std::string& title, const std::string& bytes);
// Waits until the output after offset holds text.
bool waitForAfter(PtySession& session, std::size_t offset, const std::string& text,
                  std::chrono::milliseconds limit);
// 200 presses of a key sent in one write, as typeahead over a slow link delivers them.
std::string burstOf(const std::string& key);
bool sameScreen(const Snapshot& a, const Snapshot& b);

std::string makeDirectory();
void writeFile(const std::string& path, const std::string& text, mode_t mode = 0644);
std::string readWholeFile(const std::string& path);
long fileSize(const std::string& path);
std::string findProgram(const std::string& name);

// A number from /proc/PID/FILE on the line that starts with key.
long long procNumber(pid_t pid, const char* file, const std::string& key);
// The process's own peak resident memory (VmHWM), in kilobytes, or -1.
long peakMemoryKb(pid_t pid);
