#include "shell/command_loop.h"

#include "files/autosave.h"
#include "files/earlier_sessions.h"
#include "services/key_input.h"
#include "shell/key_map.h"
#include "shell/screen_layout.h"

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
        // One that failed or worked again while F8 or a print had the program.
        tellAutosaveFortune();
        readKeyOrMouse();
    }
}
