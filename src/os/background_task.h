#pragma once
// The work that goes on while the program waits inside os/ rather than for a key (the
// command interpreter running, a printer or spooler that takes no bytes): the autosave.
// The top registers it at start-up; waits ask when it is due and run it then.

// dueIn: milliseconds until the task is due, 0 when due now, -1 when nothing is due
// (then a wait has no time limit of its own).
void osSetBackgroundTask(long long (*dueIn)(), void (*run)());
// Runs the task when it is due now.
void osRunBackgroundTaskWhenDue();
// How long a wait of at most sliceMs (-1: no limit) may sleep before the task is due.
int osWaitWithin(int sliceMs);
