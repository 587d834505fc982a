/*
 * Resets the program in one pass: first the os/ layer (files, faults, error, record pool), then
 * the console, the chart and its settings, and last the hooks and the side panel's state. Globals
 * held as structs are assigned a fresh value, so their member defaults are the start state; the
 * rest is reset by the module that owns it.
 */
#include "testing/program_reset.h"

#include "chart/grid.h"
#include "chart/history.h"
#include "chart/modified.h"
#include "chart/symbols.h"
#include "console/backend.h"
#include "console/screen.h"
#include "editing/cursor.h"
#include "editing/find.h"
#include "editing/problem_watch.h"
#include "editing/transfer_mode.h"
#include "files/autosave.h"
#include "files/chart_on_disk.h"
#include "files/current_file.h"
#include "files/recovery_file.h"
#include "os/background_task.h"
#include "os/clock.h"
#include "os/data_files.h"
#include "os/directory_listing.h"
#include "os/errors.h"
#include "os/files.h"
#include "os/record_pool.h"
#include "os/signals.h"
#include "output/print_range.h"
#include "services/bottom_note.h"
#include "services/colour_scheme.h"
#include "services/configuration.h"
#include "services/key_input.h"
#include "services/open_boxes.h"
#include "services/resting_state.h"
#include "services/settings.h"
#include "services/status_line.h"
#include "testing/fault_injection.h"
#include "testing/record_pool_limits.h"
#include "testing/script_backend.h"
#include "ui/side_panel.h"

void resetProgramState() {
    osCloseAll();
    os_detail::forgetDirectoryListing();
    osNoteTerminationSignal(0);
    osClearFaults();
    osResetError();
    osResetRecordPool();
    osSetCriticalErrorHook(nullptr);
    console = Console{};
    colourScheme = ColourScheme{};
    configuration = Configuration{};
    settings = Settings{};
    takeSkippedSetting();
    // The slots are only nulled, with nothing freed through them: osResetRecordPool above has
    // already marked all the records free.
    chartGrid.slots.fill(nullptr);
    startHistory();
    chartCursor = ChartCursor{};
    transferMode = TransferMode{};
    // Ending the text at its first character is enough to empty it; the bytes after that stay.
    findText[0] = '\0';
    symbolTable = SymbolTable{};
    chartModified = 0;
    currentFileName.clear();
    recoveryOutcome = RecoveryOutcome{};
    forgetRecoveryFile();
    forgetChartOnDisk();
    resetAutosave();
    setIdleTask(nullptr, nullptr);
    osSetBackgroundTask(nullptr, nullptr);
    // Time now moves only with the script's pauses. ScriptBackend::now itself is not set back, so
    // the clock runs on from one run to the next.
    osSetClock(ScriptBackend::clock);
    osSetStartDirectory("");
    mergeMode = 0;
    resetStatusLine();
    resetBottomNote();
    resetPrintRange();
    lastKey = 0;
    setUnsavedChangesProbe(nullptr);
    setRestingStateHook(nullptr);
    setScreenLayout(nullptr, nullptr);
    // Drops the redraw callback that showDialog leaves behind, so a new layout in the next run
    // does not draw the last run's dialog.
    setPanelDialog(nullptr);
    resetProblemWatch();
    resetPanelProblemCount();
}
