#pragma once
// The chart's file name: a bare 8.3 name in the current directory. "NONAME.FLW"
// marks a chart that has no file yet.

#include <string>

inline constexpr const char* kUnnamedChart = "NONAME.FLW";

extern std::string currentFileName;
extern int mergeMode;
