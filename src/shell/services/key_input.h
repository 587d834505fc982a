#pragma once
// Where every floor reads its keys: one key at a time from the console, the last one
// kept for the loops that act on it after reading.

#include "console/keys.h"

// The key most recently read. Every key-reading loop leaves its keys here.
extern KeyCode lastKey;

// Waits for one key; also stores it in lastKey. Mouse events are passed over.
KeyCode readKey();
// Waits for one key or mouse event (key::MouseClick, key::WheelUp, key::WheelDown, at
// mousePosition); also stores it in lastKey.
KeyCode readKeyOrMouse();
