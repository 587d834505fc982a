#pragma once
// The command loop: reads a key, looks it up in the key map and runs its command.

#include "console/keys.h"

// The key most recently read. Every key-reading loop leaves its keys here.
extern KeyCode lastKey;

// Waits for one key; also stores it in lastKey.
KeyCode readKey();

// Runs for ever; the program ends through quitProgram.
[[noreturn]] void commandLoop();

// Dispatches lastKey once, as the loop does: false when the key is not in the map.
bool dispatchKey();

// The unsaved-changes guard before Load, New file and Exit: true when the command
// may go ahead.
bool unsavedChangesGuard();
