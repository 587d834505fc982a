#include "services/key_input.h"

#include "console/backend.h"
#include "console/screen.h"
#include "services/bottom_note.h"

#include <algorithm>
#include <climits>

KeyCode lastKey = 0;

namespace {

long long (*idleDueIn)() = nullptr;
void (*idleRun)() = nullptr;

// Waits for a key in slices that end when the idle task is due; it runs only while no
// key is waiting, so typing is never held up by it.
void runIdleTaskUntilAKeyWaits() {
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

KeyCode keep(RawKey raw) {
    lastKey = raw.ch != 0 ? KeyCode(raw.ch) : key::scan(raw.scan);
    endBottomNoteWithKey();
    return lastKey;
}

} // namespace

KeyCode readKey() {
    runIdleTaskUntilAKeyWaits();
    keep(readRawKey());
    lastKey = key::withoutShift(lastKey);
    return lastKey;
}

KeyCode readKeyOrMouse() {
    runIdleTaskUntilAKeyWaits();
    return keep(readRawInput());
}

void setIdleTask(long long (*dueIn)(), void (*run)()) {
    idleDueIn = dueIn;
    idleRun = run;
}
