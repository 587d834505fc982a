#pragma once
// The environment and running another program.

#include "os/files.h"

#include <string>
#include <vector>

// Writes text to the program's standard output (the terminal, while it is handed back).
bool osWriteStandardOutput(const std::string& text);
// Writes text to the program's standard error.
bool osWriteStandardError(const std::string& text);
// The value of an environment variable, or nullptr.
const char* osGetEnvironment(const char* name);
// Runs program with args (no shell involved) and waits for it, with the terminal's
// interrupt keys going to it alone meanwhile and the background task going on. Returns
// its exit status, or -1 (indicator set) when it could not be started. The terminal
// closing meanwhile is a hang-up, noted as SIGHUP; on a hang-up or a signal that ends
// the program, the interpreter's process group gets SIGHUP and the wait ends at once.
int osRunProgram(const std::string& program, const std::vector<std::string>& args);

// Starts the first of `programs` that exists (no shell involved, no arguments), in a
// process group of its own, its standard input fed through a pipe and its output
// thrown away. Returns the pipe's
// writing end as an open file, to be written with osWrite and closed before osWaitFor,
// and the program's process id in pid; kNoFile (indicator set) when none could start.
OsFile osStartFed(const std::vector<std::string>& programs, int& pid);
// Waits for a started program. Its exit status, or -1 (indicator set) when the wait
// was given up because a signal asks the program to end. With stop, the wait looks at
// it meanwhile: when it says so, or a signal asks the program to end, the program and
// everything in its process group are ended (SIGTERM, then SIGKILL after a short wait)
// and -1 returned (indicator EINTR).
// The background task goes on while it waits.
int osWaitFor(int pid, bool (*stop)() = nullptr);
