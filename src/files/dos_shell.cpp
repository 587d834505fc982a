/*
 * Lends the terminal to a command interpreter and takes it back: the backend is suspended before
 * the banner goes to standard output, and resumed before a message or the chart is drawn.
 */
#include "files/dos_shell.h"

#include "chart/view.h"
#include "console/backend.h"
#include "console/screen.h"
#include "files/current_file.h"
#include "os/errors.h"
#include "os/process.h"
#include "shell/services/messages.h"
#include "shell/services/screen_handback.h"
#include "shell/services/status_line.h"
#include "shell/services/text_cursor.h"
#include "ui/side_panel.h"

#include <string>

namespace {

constexpr const char* kBanner = "Type 'exit' to return to program.\n\n";

std::string interpreter() {
    // An empty variable counts as unset: with COMSPEC empty and SHELL=/bin/bash the result is
    // /bin/bash.
    for (const char* name : {"COMSPEC", "SHELL"}) {
        const char* value = osGetEnvironment(name);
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
    consoleBackend().resume();
    if (status < 0) {
        osResetError();
        showMessage(msg::NoShell);
    }
    // Reached after a failed start too, since the screen was given up before the attempt.
    hideCursor();
    drawSidePanel();
    showStatusLine(currentFileName);
    drawChart();
}
