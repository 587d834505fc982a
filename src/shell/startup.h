#pragma once
// From the command line to the command loop, and back out through Exit.

// Thrown by quitProgram to leave the program from wherever Exit was chosen.
struct ProgramExit {
    int code;
};

// Returned by runQuillow when a test's queued keys run out.
inline constexpr int kScriptEnded = -1;

// Runs the whole program: start-up, then the command loop until Exit.
int runQuillow(int argc, const char* const* argv);
void showCursor();
void hideCursor();
[[noreturn]] void quitProgram();
