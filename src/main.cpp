#include "console/terminal_backend.h"
#include "files/recovery_file.h"
#include "os/data_files.h"
#include "os/process.h"
#include "os/signals.h"
#include "services/settings.h"
#include "shell/command_line.h"
#include "shell/startup.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    // A printer pipe that closes is an error to report, not a reason to die.
    std::signal(SIGPIPE, SIG_IGN);
    EditorOptions options;
    if (const int code = runCommandLine(argc, argv, options); code != kRunEditor) return code;
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "quillow: needs a terminal\n");
        return 1;
    }
    // Without a terminal type nothing can be shown; say which variable is missing.
    if (const char* term = osGetEnvironment("TERM"); term == nullptr || term[0] == '\0') {
        std::fprintf(stderr, "quillow: TERM is not set: set it to the terminal's type, "
                             "such as TERM=xterm-256color\n");
        return 1;
    }
    // The settings file first; the command line's settings win over it.
    readSettingsFile();
    for (const auto& [name, value] : options.settings)
        applySetting(settings, name, value);
    osKeepTerminalModesForFaults(STDIN_FILENO);
    osCatchTerminationSignals();
    // Before the terminal is taken over, so that the stop is this program's own.
    osCatchStopSignals();
    osSetDataDirectory(osDefaultDataDirectory());
    int code;
    {
        TerminalBackend terminal;
        if (!terminal.ok()) {
            std::fprintf(stderr, "quillow: cannot use this terminal: %s\n", terminal.failure());
            return 1;
        }
        terminal.watchSignals(osTerminationSignal);
        osSetFaultReset(STDOUT_FILENO, terminal.resetSequence());
        terminal.controlStops({osTakeStopRequest, osTakeContinued, osJobControl, osStopProcess});
        terminal.useMouse(settings.mouse);
        setConsoleBackend(&terminal);
        const char* const args[] = {"quillow", options.chart ? options.chart->c_str() : nullptr};
        code = runQuillow(options.chart ? 2 : 1, args);
        setConsoleBackend(nullptr);
    }
    // The terminal is given back; a signal that asked the program to end ends it now.
    osWriteStandardError(recoveryReport(recoveryOutcome));
    if (const int sig = osTerminationSignal()) osEndBySignal(sig);
    return code;
}
