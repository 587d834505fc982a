#pragma once
// The environment and running another program.

#include <string>
#include <vector>

// The value of an environment variable, or nullptr.
const char* osGetEnvironment(const char* name);
// Runs program with args (no shell involved) and waits for it. Returns its exit
// status, or -1 (indicator set) when it could not be started.
int osRunProgram(const std::string& program, const std::vector<std::string>& args);
