#pragma once
// From the command line to the command loop, and back out when the run ends.

// Returned by runQuillow when the keys ran out (a script of keys came to its end).
inline constexpr int kInputEnded = -1;
// Returned when the terminal went away (its input ended or failed): as a hang-up would.
inline constexpr int kHangUpExit = 129;

// Runs the whole program: start-up, then the command loop until Exit. A run that ends
// with unsaved changes the user did not give up (a signal, or leaving from the
// small-window notice, the terminal gone) writes the recovery file first; 1 when that failed on
// leaving.
int runQuillow(int argc, const char* const* argv);