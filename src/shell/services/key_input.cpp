#include "shell/services/key_input.h"

#include "console/screen.h"

KeyCode lastKey = 0;

KeyCode readKey() {
    const RawKey raw = readRawKey();
    lastKey = raw.ch != 0 ? KeyCode(raw.ch) : key::scan(raw.scan);
    return lastKey;
}
