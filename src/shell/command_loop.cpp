#include "shell/command_loop.h"

#include "chart/modified.h"
#include "files/autosave.h"
#include "files/earlier_sessions.h"
#include "files/save_changes_prompt.h"
#include "services/key_input.h"
#include "shell/key_map.h"
#include "shell/screen_layout.h"

bool unsavedChangesGuard() {
    if (chartModified == 0) return true;
    if (askSaveChanges() == 0) return false;
    // After Y the command goes ahead only when the chart was in fact saved: Esc or an
    // empty name in Save as, a name refused, or a failed save keep the changes and the
    // user in the chart. N has given them up.
    return chartModified == 0;
}

void commandLoop() {
    for (;;) {
        const KeyBinding* b = findBinding(lastKey);
        const bool redispatch = b && runBinding(*b);
        // A window that changed size while a box or a child program had the screen is
        // laid out once the chart has it again, before the next key.
        if (screenLayoutOutdated()) layOutScreenAgain();
        if (redispatch) continue;
        // The autosave found no recovery name free: the user hears of it at rest, once.
        if (takeNamesTakenNotice()) tellOfNamesTaken();
        readKeyOrMouse();
    }
}
