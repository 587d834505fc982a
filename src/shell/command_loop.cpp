#include "shell/command_loop.h"

#include "chart/cell_contents.h"
#include "chart/cursor.h"
#include "chart/find.h"
#include "chart/go_to.h"
#include "chart/modified.h"
#include "chart/navigation.h"
#include "chart/rows_columns.h"
#include "chart/transfer.h"
#include "chart/transfer_mode.h"
#include "chart/view.h"
#include "console/screen.h"
#include "files/change_directory.h"
#include "files/dos_shell.h"
#include "files/file_commands.h"
#include "files/save_as.h"
#include "files/save_changes_prompt.h"
#include "files/save_command.h"
#include "output/chart_overview.h"
#include "output/print_command.h"
#include "output/print_range.h"
#include "shell/startup.h"
#include "ui/default_box.h"
#include "ui/help_viewer.h"
#include "ui/menus.h"
#include "ui/side_panel.h"

KeyCode lastKey = 0;

KeyCode readKey() {
    const RawKey raw = readRawKey();
    lastKey = raw.ch != 0 ? KeyCode(raw.ch) : key::scan(raw.scan);
    return lastKey;
}

bool unsavedChangesGuard() {
    if (chartModified == 0) return true;
    if (askSaveChanges() == 0) return false;
    // After Y the command goes ahead only when the chart was in fact saved: Esc or an
    // empty name in Save as, a name refused, or a failed save keep the changes and the
    // user in the chart. N has given them up.
    return chartModified == 0;
}

namespace {

// What the loop does around a command, as flags of its key-map row.
enum AfterCommand : unsigned {
    kGuard = 1u << 0,        // ask about unsaved changes first; stop when refused
    kMarkModified = 1u << 1, // chartModified = 1 when the command reports it acted
    kRedrawPanel = 1u << 2,  // drawSidePanel afterwards
    kRedrawPanelIfDone = 1u << 3,
    kRedrawChartIfDone = 1u << 4,
    kRedispatch = 1u << 5, // the command leaves a key in lastKey to dispatch at once
};

// A command returns 1 when it acted (carried out, a cell changed), else 0.
using Command = int (*)(int argument);

struct KeyBinding {
    KeyCode key;
    Command run;
    int argument;
    unsigned after;
};

template <void (*F)()> int plain(int) {
    F();
    return 1;
}

template <int (*F)()> int result(int) {
    return F();
}

int markSourceKey(int mode) {
    markTransferSource(mode);
    return 1;
}

int symbolKey(int n) {
    placeSymbol(n);
    return 1;
}

int textKey(int) {
    textCommand();
    return 1;
}

int helpPageKey(int page) {
    showHelpInPlace(page);
    return 1;
}

int helpKey(int) {
    return helpPageKey(transferMode.mode != kNoTransfer ? helpPage::TransferPending
                                                        : helpPage::Chart);
}

int exitKey(int) {
    quitProgram();
}

// In the order of the key codes: character keys first, then extended keys.
constexpr KeyBinding kKeyMap[] = {
    {key::Enter, result<completeTransfer>, 0, kMarkModified}, // also when refused
    {key::Esc, plain<cancelTransfer>, 0, 0},
    {'!', symbolKey, 11, 0},
    {'#', symbolKey, 13, 0},
    {'$', symbolKey, 14, 0},
    {'%', symbolKey, 15, 0},
    {'&', symbolKey, 17, 0},
    {'(', symbolKey, 19, 0},
    {')', symbolKey, 20, 0},
    {'*', symbolKey, 18, 0},
    {'0', symbolKey, 10, 0},
    {'1', symbolKey, 1, 0},
    {'2', symbolKey, 2, 0},
    {'3', symbolKey, 3, 0},
    {'4', symbolKey, 4, 0},
    {'5', symbolKey, 5, 0},
    {'6', symbolKey, 6, 0},
    {'7', symbolKey, 7, 0},
    {'8', symbolKey, 8, 0},
    {'9', symbolKey, 9, 0},
    {'@', symbolKey, 12, 0},
    {'^', symbolKey, 16, 0},
    {key::AltR, plain<repeatFind>, 0, 0},
    {key::AltT, textKey, 0, 0},
    {key::AltI, result<insertRowOrColumn>, 0, kRedrawPanel | kRedrawChartIfDone | kMarkModified},
    {key::AltP, plain<printCommand>, 0, 0}, // redraws the side panel itself
    {key::AltA, plain<advancePaper>, 0, 0},
    {key::AltS, plain<setPrintRows>, 0, kRedrawPanel},
    {key::AltD, result<deleteRowOrColumn>, 0,
     kRedrawPanelIfDone | kRedrawChartIfDone | kMarkModified}, // Esc redraws the panel itself
    {key::AltF, plain<findCommand>, 0, kRedrawPanel},
    {key::AltG, plain<goToCell>, 0, kRedrawPanel},
    {key::AltK, helpPageKey, helpPage::SymbolKeys, 0},
    {key::AltL, plain<showDefaultBox>, 0, 0}, // redraws the side panel itself
    {key::AltX, exitKey, 0, kGuard},
    {key::AltC, markSourceKey, kCopy, 0},
    {key::AltV, plain<viewChart>, 0, 0}, // redraws the chart itself
    {key::AltM, markSourceKey, kMove, 0},
    {key::F1, helpKey, 0, 0},
    {key::F2, plain<saveCommand>, 0, kRedrawPanel},
    {key::F3, plain<loadCommand>, 0, kGuard | kRedrawPanel},
    {key::F4, plain<newFileCommand>, 0, kGuard},
    {key::F5, plain<saveChartAs>, 0, kRedrawPanel},
    {key::F6, plain<changeDirectory>, 0, kRedrawPanel},
    {key::F7, plain<mergeCommand>, 0, kRedrawPanel},
    {key::F8, plain<runDosShell>, 0, 0}, // draws the whole screen again itself
    {key::F9, helpPageKey, helpPage::SymbolLibrary, 0},
    {key::F10, plain<openMenu>, 0, kRedispatch}, // the menu redraws the side panel itself
    {key::Home, plain<cursorHome>, 0, 0},
    {key::Up, plain<cursorUp>, 0, 0},
    {key::PgUp, plain<pageUp>, 0, 0},
    {key::Left, plain<cursorLeft>, 0, 0},
    {key::Right, plain<cursorRight>, 0, 0},
    {key::End, plain<cursorEnd>, 0, 0},
    {key::Down, plain<cursorDown>, 0, 0},
    {key::PgDn, plain<pageDown>, 0, 0},
    {key::Del, result<clearCurrentCell>, 0, kMarkModified},
    {key::CtrlEnd, plain<cursorBottom>, 0, 0},
    {key::CtrlHome, plain<cursorTop>, 0, 0},
    {key::altDigit(1), symbolKey, 21, 0},
    {key::altDigit(2), symbolKey, 22, 0},
    {key::altDigit(3), symbolKey, 23, 0},
    {key::altDigit(4), symbolKey, 24, 0},
    {key::altDigit(5), symbolKey, 25, 0},
    {key::altDigit(6), symbolKey, 26, 0},
    {key::altDigit(7), symbolKey, 27, 0},
    {key::altDigit(8), symbolKey, 28, 0},
    {key::altDigit(9), symbolKey, 29, 0},
    {key::altDigit(0), symbolKey, 30, 0},
};

const KeyBinding* findBinding(KeyCode k) {
    for (const KeyBinding& b : kKeyMap)
        if (b.key == k) return &b;
    return nullptr;
}

// Runs lastKey's command with what its row says around it; true when the command
// left a key to dispatch at once.
bool dispatch(const KeyBinding& b) {
    if ((b.after & kGuard) && !unsavedChangesGuard()) return false;
    const int done = b.run(b.argument);
    if (done && (b.after & kRedrawPanelIfDone)) drawSidePanel();
    if (b.after & kRedrawPanel) drawSidePanel();
    if (done && (b.after & kRedrawChartIfDone)) drawChart();
    if (done && (b.after & kMarkModified)) chartModified = 1;
    return (b.after & kRedispatch) != 0;
}

} // namespace

bool dispatchKey() {
    const KeyBinding* b = findBinding(lastKey);
    if (!b) return false;
    dispatch(*b);
    return true;
}

void commandLoop() {
    for (;;) {
        const KeyBinding* b = findBinding(lastKey);
        const bool redispatch = b && dispatch(*b);
        if (!redispatch) readKey();
    }
}
