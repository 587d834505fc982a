#pragma once
// DOS (F8): runs the user's command interpreter and comes back to the chart.

// Hands the terminal over, cleared, to the interpreter named by COMSPEC, else SHELL,
// else /bin/sh, run directly with no arguments, and waits for it. Message 14 when it
// cannot be started; whatever its exit status, it ran. Afterwards the whole screen is
// drawn again and the status line rebuilt from the directory that is current then.
void runDosShell();
