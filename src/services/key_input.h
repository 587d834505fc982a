#pragma once
// Where every floor reads its keys: one key at a time from the console, the last one
// kept for the loops that act on it after reading.

#include "console/keys.h"

// The key most recently read. Every key-reading loop leaves its keys here.
extern KeyCode lastKey;

// Waits for one key; also stores it in lastKey. Mouse events are passed over. While no
// key is waiting, the idle task runs whenever it is due; a new window size lays the
// screen out for it (open_boxes.h) and the wait goes on.
KeyCode readKey();
// Waits for one key or mouse event (key::MouseClick, key::WheelUp, key::WheelDown, at
// mousePosition); also stores it in lastKey.
KeyCode readKeyOrMouse();

// Work done in the background of the key read: dueIn gives the milliseconds until it
// is due (0: now, negative: nothing to do), run does it. Start-up registers it.
void setIdleTask(long long (*dueIn)(), void (*run)());

// Called after each piece of a directory's listing read between keys, by a box that
// shows what the listing holds so far; true when it drew, so that the screen is shown
// before the next look for a key. nullptr: none.
void setAfterDirectoryPiece(bool (*drew)(void* owner), void* owner);
