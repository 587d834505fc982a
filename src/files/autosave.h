#pragma once
// The autosave: while the chart has unsaved changes, the recovery file is written in the
// background of the key read, so that a killed program or a power cut loses at most
// half a minute of work. It is written at most once in the interval, no later than the
// interval after a change it does not yet hold, and only while no key is waiting.

inline constexpr long long kAutosaveIntervalMs = 30000;

// Milliseconds until the recovery file is due, 0 when it is due now, -1 when it holds
// every change (or nothing is unsaved).
long long autosaveDueIn();
// Writes the recovery file now; shows nothing, and leaves the error indicator as it was.
// The background task of waits outside the key read (os/background_task.h).
void autosaveNow();
// The same, then tells how it fared where that changed: the idle task of the key read.
void autosaveAndTell();
// Tells on the bottom line, as a note that takes no key (services/bottom_note.h), that
// the autosave failed, once for a run of failures, and that it works again after them.
// Waits while a message holds the line; the command loop asks again at rest.
void tellAutosaveFortune();
// Whether the last autosave found every recovery name taken by files this run did not
// write, and the user has not yet been told (once, until a name is free again).
bool takeNamesTakenNotice();
// The user was told otherwise (at start-up).
void noteNamesTakenTold();
// Forgets what the recovery file holds (start-up, tests).
void resetAutosave();
