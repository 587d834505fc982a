#pragma once
// A note on the bottom line that takes no key: it comes between keys (the autosave
// tells how it fared, start-up tells of a new chart or an earlier session), stands
// until the next key is read, which then does what it does, and the status line comes
// back with that key. A note that comes while another stands follows it, with the next
// key. A message that waits for its key (messages.h) holds the line meanwhile, and a
// note then waits for a free line.

#include <string_view>

// Shows the text (CP437, cut to the line) on the bottom line, or after the note that
// stands there, and puts the window, the cursor and the attribute back as they were.
void showBottomNote(std::string_view text);
// The key read took a key: a note shown goes with it, and the next takes its place.
void endBottomNoteWithKey();
// The note that stands, drawn again after the screen was laid out anew.
void showBottomNoteAgain();
// A message holds the bottom line while it waits for its key.
void holdBottomLineForMessage(bool held);
// Whether a note may be shown now: no message holds the line.
bool bottomLineFreeForNote();
// Forgets any note and hold (start-up, tests).
void resetBottomNote();
