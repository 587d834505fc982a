#pragma once
// The command loop: reads a key, looks it up in the key map and runs its command.

// Runs for ever; the program ends through Exit (InputEnded).
[[noreturn]] void commandLoop();
