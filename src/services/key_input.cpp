#include "services/key_input.h"

#include "console/backend.h"
#include "console/screen.h"
#include "os/directory_listing.h"
#include "services/bottom_note.h"
#include "services/open_boxes.h"

#include <algorithm>
#include <climits>

KeyCode lastKey = 0;

namespace {

long long (*idleDueIn)() = nullptr;
void (*idleRun)() = nullptr;
bool (*afterPiece)(void*) = nullptr;
void* afterPieceOwner = nullptr;

// The pieces of a directory's listing are read while no key waits, each after a look
// for one: a key typed meanwhile waits for one piece at most. The screen is shown first.
bool readDirectoryUntilAKeyWaits() {
    for (bool shown = false; osDirectoryPieceWaiting();) {
        if (shown ? consoleBackend().keyWaiting() : consoleBackend().waitKeyFor(0)) return true;
        osReadDirectoryPiece();
        shown = !(afterPiece && afterPiece(afterPieceOwner));
    }
    return false;
}

// Waits for a key in slices that end when the idle task is due; it runs only while no
// key is waiting, so typing is never held up by it.
void runIdleTaskUntilAKeyWaits() {
    if (readDirectoryUntilAKeyWaits()) return;
    if (!idleDueIn || !idleRun) return;
    for (;;) {
        const long long due = idleDueIn();
        if (due < 0) return;
        if (due > 0) {
            if (consoleBackend().waitKeyFor(static_cast<int>(std::min<long long>(due, INT_MAX))))
                return;
            continue;
        }
        if (consoleBackend().keyWaiting()) return;
        idleRun();
    }
}

// The next key or mouse event. A new window size is no key: the screen is laid out for
// it at once, whatever box is open, and the wait goes on.
KeyCode nextInput(bool mouseToo) {
    for (;;) {
        runIdleTaskUntilAKeyWaits();
        const RawKey raw = readRawInput();
        const KeyCode k = raw.ch != 0 ? KeyCode(raw.ch) : key::scan(raw.scan);
        if (k == key::Resize) {
            layOutForWindow();
            continue;
        }
        if (key::isMouse(k) && !mouseToo) continue;
        lastKey = k;
        endBottomNoteWithKey();
        return k;
    }
}

} // namespace

KeyCode readKey() {
    lastKey = key::withoutShift(nextInput(false));
    return lastKey;
}

KeyCode readKeyOrMouse() {
    return nextInput(true);
}

void setAfterDirectoryPiece(bool (*drew)(void* owner), void* owner) {
    afterPiece = drew;
    afterPieceOwner = owner;
}

void setIdleTask(long long (*dueIn)(), void (*run)()) {
    idleDueIn = dueIn;
    idleRun = run;
}
