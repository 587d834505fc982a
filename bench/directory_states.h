#pragma once
// The program in directories of 100,000 files, each state a user meets there beside the
// same in a small directory: the key at the title (typed before it appears, as it
// appears, after a wait), the autosave (in a directory nothing else touches, and after
// another program changed it), F2, F5, F3 (among 100,000 charts, and among 100,000 files
// that are not charts) and F6.

#include "bench_support.h"

#include <string>
#include <vector>

// The directories, side by side under one parent so that F6 reaches each by a short
// path; each holds the full chart as FULL.FLW.
struct BenchDirectories {
    std::string parent;
    std::string small;  // the chart alone
    std::string listed; // the 99 charts F3 shows
    std::string charts; // 100,000 charts
    std::string others; // 100,000 files that are not charts
};

BenchDirectories makeDirectories(const std::string& parent, const std::string& chart);
std::vector<Timing> directoryStates(const std::string& quillow, const BenchDirectories& d, int runs,
                                    int autosaveSamples);
