#pragma once

#include <string>
// The signals that end the process (HUP, INT, QUIT, TERM, USR1, USR2, ALRM and the
// rest whose default is to end it). They are caught so that the program can keep its
// unsaved changes and give the terminal back first: the handler only notes the
// signal, blocking calls give up on it, and the program then ends by that signal.

// Installs the handlers, without SA_RESTART, so that a blocking call is interrupted.
void osCatchTerminationSignals();
// The signal that arrived and asks the process to end, or 0.
int osTerminationSignal();
// Ends the process by the signal as if it had never been caught.
[[noreturn]] void osEndBySignal(int signal);
// For tests: notes a signal as if it had arrived.
void osNoteTerminationSignal(int signal);

// The fault signals (ABRT, SEGV, BUS, FPE, ILL, TRAP) are caught too. One the program
// raised itself (a real fault) leaves nothing to trust: the handler puts the terminal
// back from what was prepared here, with tcsetattr and write alone, and the process
// ends by the signal. One sent by another process (kill) ends the program like a
// terminating signal, recovery file included.
// Keeps the terminal's modes on fd as they are now, before the program changes them.
void osKeepTerminalModesForFaults(int fd);
// The bytes that give the terminal on fd its normal display back.
void osSetFaultReset(int fd, const std::string& bytes);

// Stop and continue. SIGTSTP is caught and only noted, so that the terminal can be
// given back before the process stops; where it was ignored at start it stays ignored,
// as nothing would continue the program. SIGCONT is noted, so that the terminal can be
// taken again and the screen drawn anew.
void osCatchStopSignals();
// Whether a SIGTSTP arrived since the last call (and forgets it).
bool osTakeStopRequest();
// Whether the process was continued since the last call (and forgets it).
bool osTakeContinued();
// Whether a job-control shell could continue the program once stopped: SIGTSTP was not
// ignored at start and the program runs as a job, in a process group of its own within
// its session.
bool osJobControl();
// Stops the process and its process group as a terminal stop would; returns once it
// is continued.
void osStopProcess();
