#pragma once
// The chart's file name: a bare 8.3 name in the current directory. "NONAME.FLW"
// marks a chart that has no file yet.

#include <string>

inline constexpr const char* kUnnamedChart = "NONAME.FLW";

extern std::string currentFileName;
extern int mergeMode;

// Whether name is a bare DOS-style name: 1 to 8 characters, optionally a dot and
// 1 to 3 more, no directory part.
bool isDosFileName(const std::string& name);
