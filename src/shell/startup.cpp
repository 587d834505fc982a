#include "shell/startup.h"

#include "chart/grid.h"
#include "chart/history.h"
#include "chart/modified.h"
#include "chart/symbols.h"
#include "console/backend.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/view.h"
#include "files/autosave.h"
#include "files/command_line_chart.h"
#include "files/current_file.h"
#include "files/earlier_sessions.h"
#include "files/recovery_file.h"
#include "os/background_task.h"
#include "os/data_files.h"
#include "os/directory.h"
#include "os/directory_listing.h"
#include "os/errors.h"
#include "os/process.h"
#include "output/print_range.h"
#include "services/configuration.h"
#include "services/key_input.h"
#include "services/messages.h"
#include "services/open_boxes.h"
#include "services/resting_state.h"
#include "services/settings.h"
#include "services/status_line.h"
#include "services/text_cursor.h"
#include "shell/command_loop.h"
#include "shell/critical_error.h"
#include "shell/screen_layout.h"
#include "ui/side_panel.h"

namespace {

void showTitleScreen() {
    writeText("Welcome to QUILLOW ver " QUILLOW_VERSION "\r\n\n\n");
    writeText("\r\n\nPress any key to proceed after reading the message.");
    // While the message is read, the names of the directory the data files and the
    // chart are looked for in are read once, so that the key finds them at once.
    consoleBackend().runWhenIdle([] { osReadDirectoryAhead("."); });
    readChar();
    consoleBackend().runWhenIdle(nullptr);
}

bool chartHasChanges() {
    return chartModified != 0;
}

// Data files are found in the directory the program starts in, whatever directory the
// chart named on the command line or New path changes into later.
void rememberStartDirectory() {
    std::string directory;
    if (osGetCurrentDirectory(directory)) osSetStartDirectory(directory);
    osResetError();
}

// The file is named from the home directory where it lies there, and shortened from
// the left where the line has no room for all of it.
void tellOfSkippedSetting() {
    const SkippedSetting skipped = takeSkippedSetting();
    if (skipped.line == 0) return;
    std::string file = skipped.file;
    const char* home = osGetEnvironment("HOME");
    if (home && home[0] == '/' && file.starts_with(std::string(home) + "/"))
        file = "~" + file.substr(std::string(home).size());
    const std::string line = std::to_string(skipped.line) + " of ";
    const int room = statusTextWidth() -
                     static_cast<int>(std::string(messageText(msg::SettingSkipped)).size() - 2) -
                     static_cast<int>(line.size());
    if (static_cast<int>(file.size()) > room && room > 3)
        file = "..." + file.substr(file.size() - static_cast<std::size_t>(room - 3));
    showMessageNaming(msg::SettingSkipped, line + file);
}

void startUp(int argc, const char* const* argv) {
    rememberStartDirectory();
    resetAutosave();
    osSetCriticalErrorHook(criticalErrorHandler);
    setUnsavedChangesProbe(chartHasChanges);
    setDirectVideo(0);
    hideCursor();
    chooseScreenSize();
    clearWindow();
    showTitleScreen();
    readConfiguration();
    hideCursor();
    chooseScreenSize(); // the window may have changed size while the title was read
    setWindow(1, 1, screenWidth(), screenHeight());
    setBackground(colourScheme.chartBackground);
    clearWindow();
    drawSidePanel();
    clearChart();
    startHistory();
    setRestingStateHook(selectCellWindow);
    setScreenLayout(screenLayoutOutdated, layOutScreenAgain);
    openCommandLineChart(argc > 1 ? argv[1] : nullptr);
    markCurrentCell(1);
    resetPrintRange();
    if (!loadSymbolTable()) showMessage(msg::NoSymbolFile);
    tellOfSkippedSetting();
    tellOfEarlierSessions();
    setIdleTask(autosaveDueIn, autosaveAndTell);
    // The same while the program waits for the command interpreter or a printer.
    osSetBackgroundTask(autosaveDueIn, autosaveNow);
    lastKey = 0;
}

} // namespace

int runQuillow(int argc, const char* const* argv) {
    try {
        startUp(argc, argv);
        commandLoop();
    } catch (const InputEnded& e) {
        switch (e.reason) {
        case InputEnded::Exit:
        case InputEnded::Leave:
            return 0;
        case InputEnded::LeaveUnsaved:
            recoveryOutcome = writeRecoveryFile();
            return recoveryOutcome.result == RecoveryOutcome::Failed ? 1 : 0;
        case InputEnded::Signal:
            recoveryOutcome = writeRecoveryFile();
            return 128 + e.signal;
        case InputEnded::HangUp:
            recoveryOutcome = writeRecoveryFile();
            return kHangUpExit;
        case InputEnded::KeysRanOut:
            break;
        }
        return kInputEnded;
    }
}
