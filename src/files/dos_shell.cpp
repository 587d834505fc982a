/*
 * Suspends the console around a blocking run of the user's interpreter, then repaints every part
 * of the screen, as the interpreter may have written over it.
 */
#include "files/dos_shell.h"

#include "console/backend.h"
#include "console/screen.h"
#include "editing/view.h"
#include "files/current_file.h"
#include "os/errors.h"
#include "os/process.h"
#include "services/messages.h"
#include "services/screen_handback.h"
#include "services/status_line.h"
#include "services/text_cursor.h"
#include "ui/side_panel.h"

#include <string>

namespace {

constexpr const char* kBanner = "Type 'exit' to return to program.\n\n";

std::string interpreter() {
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = osGetEnvironment(name);
        // An empty value counts as unset: COMSPEC= with SHELL=/bin/bash gives /bin/bash.
        if (value && *value) return value;
    }
    return "/bin/sh";
}

} // namespace

void runDosShell() {
    giveScreenBack();
    consoleBackend().suspend();
    osWriteStandardOutput(kBanner);
    const int status = osRunProgram(interpreter(), {});
    // Resumed before the status is looked at, because the message needs the console back.
    consoleBackend().resume();
    if (status < 0) {
        osResetError();
        showMessage(msg::NoShell);
    }
    hideCursor();
    drawSidePanel();
    showStatusLine(currentFileName);
    drawChart();
}
