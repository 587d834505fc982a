/*
 * Looks lastKey up in the key map and runs the binding found; no key is read here.
 */
#include "testing/key_dispatch.h"

#include "services/key_input.h"
#include "shell/key_map.h"

bool dispatchKey() {
    const KeyBinding* b = findBinding(lastKey);
    if (!b) return false;
    runBinding(*b);
    return true;
}
