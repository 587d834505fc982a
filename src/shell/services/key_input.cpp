/*
 * Both readers pass through keep, so lastKey equals the key returned.
 */
#include "shell/services/key_input.h"

#include "console/screen.h"

KeyCode lastKey = 0;

namespace {

KeyCode keep(RawKey raw) {
    // A zero character means the key is told by its scan code.
    lastKey = raw.ch != 0 ? KeyCode(raw.ch) : key::scan(raw.scan);
    return lastKey;
}

} // namespace

KeyCode readKey() {
    return keep(readRawKey());
}

KeyCode readKeyOrMouse() {
    return keep(readRawInput());
}
