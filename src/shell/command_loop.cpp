#include "shell/command_loop.h"

#include "editing/problem_watch.h"
#include "files/autosave.h"
#include "files/earlier_sessions.h"
#include "services/key_input.h"
#include "services/open_boxes.h"
#include "shell/key_map.h"

void commandLoop() {
    for (;;) {
        const KeyBinding* b = bindingAtRest(lastKey);
        const bool redispatch = b && runBinding(*b);
        // A window that changed size while a child program had the terminal is laid out
        // once the chart has it again, before the next key.
        layOutForWindow();
        if (redispatch) continue;
        // The autosave found no recovery name free: the user hears of it at rest, once.
        if (takeNamesTakenNotice()) tellOfNamesTaken();
        // So of earlier sessions, where the directory's listing came only after the title.
        if (earlierSessionsDue()) tellOfEarlierSessions();
        // One that failed or worked again while F8 or a print had the program.
        tellAutosaveFortune();
        // How many problems the flow has now, where the command changed the chart.
        showChartProblemCount();
        readKeyOrMouse();
    }
}
