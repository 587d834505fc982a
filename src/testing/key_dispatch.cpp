/*
 * Looks up the binding for lastKey and runs it, reading no key itself.
 */
#include "testing/key_dispatch.h"

#include "shell/key_map.h"
#include "shell/services/key_input.h"

bool dispatchKey() {
    const KeyBinding* b = findBinding(lastKey);
    if (!b) return false;
    runBinding(*b);
    return true;
}
