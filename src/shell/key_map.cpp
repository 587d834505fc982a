#include "shell/key_map.h"

#include "chart/history.h"
#include "chart/line_pieces.h"
#include "chart/modified.h"
#include "console/backend.h"
#include "editing/cell_contents.h"
#include "editing/cursor.h"
#include "editing/find.h"
#include "editing/go_to.h"
#include "editing/line_tool.h"
#include "editing/lines_follow.h"
#include "editing/navigation.h"
#include "editing/problem_list.h"
#include "editing/rows_columns.h"
#include "editing/transfer.h"
#include "editing/transfer_mode.h"
#include "editing/undo_redo.h"
#include "editing/view.h"
#include "files/change_directory.h"
#include "files/dos_shell.h"
#include "files/file_commands.h"
#include "files/recovery_file.h"
#include "files/save_as.h"
#include "files/save_changes_prompt.h"
#include "files/save_command.h"
#include "output/chart_overview.h"
#include "output/print_command.h"
#include "output/print_range.h"
#include "services/key_input.h"
#include "services/screen_handback.h"
#include "services/settings.h"
#include "ui/default_box.h"
#include "ui/help_pages.h"
#include "ui/help_viewer.h"
#include "ui/menu_items.h"
#include "ui/menus.h"
#include "ui/side_panel.h"

namespace {

// Adapts a command that reports nothing to the table's signature. It counts as done every time,
// even when the user backed out, so a row using it should not carry kMarkModified or the IfDone
// flags unless that is meant.
template <void (*F)()> int plain(int) {
    F();
    return 1;
}

// Passes the command's own report through, so the IfDone flags and kMarkModified take effect only
// when it acted.
template <int (*F)()> int result(int) {
    return F();
}

int markSourceKey(int mode) {
    markTransferSource(mode);
    return 1;
}

// Enter completes whatever is pending; a line reports a change only when it laid cells.
int enterKey(int) {
    if (transferMode.mode == kLine) return layPendingLine();
    return completeTransfer();
}

int moveSymbolKey(int side) {
    return moveSymbolCommand(side);
}

// With a line pending, a symbol on an empty cell is joined to the line as it is placed.
int symbolKey(int n) {
    if (transferMode.mode == kLine && !currentCell() && portsOf(n) == 0) return placeAndJoin(n);
    placeSymbol(n);
    return 1;
}

// quick-draw: a character typed on a symbol starts its text.
int quickTextKey(int first) {
    if (typeOverCellText(static_cast<KeyCode>(first)) == key::Enter) goOnToNextStep();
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

// Leaving the program, by Exit or by the end of input, unwinds by this one exception
// type to runQuillow, the top of the program that main and the tests call.
int exitKey(int) {
    giveScreenBack();
    throw InputEnded{InputEnded::Exit};
}

// An undo or redo that brings the cells back to the saved chart leaves nothing unsaved:
// the recovery file, which holds a state the user stepped away from, goes as after a
// save, so that the next start does not offer it. A later redo writes it again.
template <int (*Step)()> int travelKey(int) {
    const int done = Step();
    // Both tests matter: a step that did nothing leaves the recovery file alone even when the
    // chart is unmodified.
    if (done && chartModified == 0) giveUpRecoveryFile();
    return done;
}

int stopKey(int) {
    consoleBackend().stopProgram();
    return 1;
}

// A click on a chart cell moves the cursor there; a click on a side-panel title opens
// its menu, leaving the chosen item's key (or Esc) to dispatch; anywhere else nothing.
int clickKey(int) {
    const MousePosition at = mousePosition;
    lastKey = 0;
    const ScreenRect area = chartArea();
    if (at.x >= area.left && at.x <= area.right && at.y >= area.top && at.y <= area.bottom) {
        cursorToVisibleCell((at.x - 1) / kCellWidth, (at.y - 1) / kCellHeight);
        return 1;
    }
    if (const int title = menuTitleAt(at); title >= 0) {
        openMenuAt(title);
        return 1;
    }
    return 0;
}

constexpr const char* kDigitKeys = "1 to 9, 0";
constexpr const char* kShiftKeys = "! @ # $ % ^ & * ( )";
constexpr const char* kAltDigitKeys = "Alt+1 to Alt+9, Alt+0";
constexpr const char* kPlaceSymbol = "place a symbol";

// In the order of the key codes: character keys first, then extended keys.
constexpr KeyBinding kKeyMap[] = {
    {key::Enter, enterKey, 0, kMarkModified | kUndoStep, "Enter",
     "complete a pending copy, move or line"}, // a refused copy or move marks the chart changed
    {key::CtrlZ, stopKey, 0, 0, "Ctrl+Z", "stop, back to the shell"},
    {key::Esc, plain<cancelTransfer>, 0, 0, "Esc", "cancel a pending copy, move or line"},
    {'!', symbolKey, 11, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'#', symbolKey, 13, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'$', symbolKey, 14, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'%', symbolKey, 15, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'&', symbolKey, 17, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'(', symbolKey, 19, kUndoStep, kShiftKeys, kPlaceSymbol},
    {')', symbolKey, 20, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'*', symbolKey, 18, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'0', symbolKey, 10, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'1', symbolKey, 1, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'2', symbolKey, 2, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'3', symbolKey, 3, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'4', symbolKey, 4, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'5', symbolKey, 5, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'6', symbolKey, 6, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'7', symbolKey, 7, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'8', symbolKey, 8, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'9', symbolKey, 9, kUndoStep, kDigitKeys, kPlaceSymbol},
    {'@', symbolKey, 12, kUndoStep, kShiftKeys, kPlaceSymbol},
    {'^', symbolKey, 16, kUndoStep, kShiftKeys, kPlaceSymbol},
    {key::AltW, plain<problemListCommand>, 0, 0, "Alt+W",
     "list the flow's problems; Enter goes to one"},
    {key::AltE, travelKey<redoCommand>, 0, 0, "Alt+U / Alt+E", "undo or redo the last change"},
    {key::AltR, plain<repeatFind>, 0, 0, "Alt+R", "find the same text again"},
    {key::AltT, textKey, 0, kUndoStep, "Alt+T", "type text into the current cell"},
    {key::AltU, travelKey<undoCommand>, 0, 0, "Alt+U / Alt+E", "undo or redo the last change"},
    {key::AltI, result<insertRowOrColumn>, 0,
     kRedrawPanel | kRedrawChartIfDone | kMarkModified | kUndoStep, "Alt+I / Alt+D",
     "insert or delete a row or column"},
    {key::AltP, plain<printCommand>, 0, 0, "Alt+P",
     "print the print range"}, // redraws the side panel itself
    {key::AltA, plain<advancePaper>, 0, 0, "Alt+A", "advance the printer's paper"},
    {key::AltS, plain<setPrintRows>, 0, kRedrawPanel, "Alt+S", "set the print range"},
    {key::AltD, result<deleteRowOrColumn>, 0,
     kRedrawPanelIfDone | kRedrawChartIfDone | kMarkModified | kUndoStep, "Alt+I / Alt+D",
     "insert or delete a row or column"}, // Esc redraws the panel itself
    {key::AltF, plain<findCommand>, 0, kRedrawPanel, "Alt+F", "find a text"},
    {key::AltG, plain<goToCell>, 0, kRedrawPanel, "Alt+G", "go to a cell"},
    {key::AltJ, markSourceKey, kLine, 0, "Alt+J", "start a line; Enter lays it"},
    {key::AltK, helpPageKey, helpPage::SymbolKeys, 0, "Alt+K", "help on the symbol keys"},
    {key::AltL, plain<showDefaultBox>, 0, 0, "Alt+L",
     "name the symbol library file"}, // redraws the side panel itself
    {key::AltX, exitKey, 0, kGuard, "Alt+X", "exit"},
    {key::AltC, markSourceKey, kCopy, 0, "Alt+C / Alt+M", "mark a cell to copy or move"},
    {key::AltV, plain<viewChart>, 0, 0, "Alt+V",
     "overview of the print range"}, // redraws the chart itself
    {key::AltM, markSourceKey, kMove, 0, "Alt+C / Alt+M", "mark a cell to copy or move"},
    {key::F1, helpKey, 0, 0, "F1", "help for the place you are in"},
    {key::F2, plain<saveCommand>, 0, kRedrawPanel, "F2", "save the chart"},
    {key::F3, plain<loadCommand>, 0, kGuard | kRedrawPanel, "F3", "load a chart file"},
    {key::F4, plain<newFileCommand>, 0, kGuard, "F4", "new, empty chart"},
    {key::F5, plain<saveChartAs>, 0, kRedrawPanel, "F5", "save under a new name"},
    {key::F6, plain<changeDirectory>, 0, kRedrawPanel, "F6", "change the current directory"},
    {key::F7, plain<mergeCommand>, 0, kRedrawPanel | kUndoStep, "F7",
     "merge a chart file into this one"},
    {key::F8, plain<runDosShell>, 0, 0, "F8",
     "run the command interpreter"}, // draws the whole screen again itself
    {key::F9, helpPageKey, helpPage::SymbolLibrary, 0, "F9", "help on the symbol library"},
    {key::F10, plain<openMenu>, 0, kRedispatch, "F10",
     "the menus"}, // the menu redraws the side panel itself
    {key::Home, plain<cursorHome>, 0, 0, "Home / End", "column A or F of the row"},
    {key::Up, plain<cursorUp>, 0, 0, "Arrows", "one cell in that direction"},
    {key::PgUp, plain<pageUp>, 0, 0, "PgUp / PgDn", "the rows shown up or down"},
    {key::Left, plain<cursorLeft>, 0, 0, "Arrows", "one cell in that direction"},
    {key::Right, plain<cursorRight>, 0, 0, "Arrows", "one cell in that direction"},
    {key::End, plain<cursorEnd>, 0, 0, "Home / End", "column A or F of the row"},
    {key::Down, plain<cursorDown>, 0, 0, "Arrows", "one cell in that direction"},
    {key::PgDn, plain<pageDown>, 0, 0, "PgUp / PgDn", "the rows shown up or down"},
    {key::Del, result<clearCurrentCell>, 0, kMarkModified | kUndoStep, "Del",
     "clear the current cell"},
    {key::CtrlEnd, plain<cursorBottom>, 0, 0, "Ctrl+Home / Ctrl+End",
     "row 1 or row 99 of the column"},
    {key::CtrlHome, plain<cursorTop>, 0, 0, "Ctrl+Home / Ctrl+End",
     "row 1 or row 99 of the column"},
    {key::altDigit(1), symbolKey, 21, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(2), symbolKey, 22, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(3), symbolKey, 23, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(4), symbolKey, 24, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(5), symbolKey, 25, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(6), symbolKey, 26, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(7), symbolKey, 27, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(8), symbolKey, 28, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(9), symbolKey, 29, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::altDigit(0), symbolKey, 30, kUndoStep, kAltDigitKeys, kPlaceSymbol},
    {key::ShiftUp, moveSymbolKey, kNorth, kMarkModified | kUndoStep, "Shift+Arrows",
     "move the symbol with its lines"},
    {key::ShiftDown, moveSymbolKey, kSouth, kMarkModified | kUndoStep, "Shift+Arrows",
     "move the symbol with its lines"},
    {key::ShiftLeft, moveSymbolKey, kWest, kMarkModified | kUndoStep, "Shift+Arrows",
     "move the symbol with its lines"},
    {key::ShiftRight, moveSymbolKey, kEast, kMarkModified | kUndoStep, "Shift+Arrows",
     "move the symbol with its lines"},
    {key::MouseClick, clickKey, 0, kRedispatch, "Click",
     "move to a cell, or open a menu"}, // a menu redraws the side panel itself
    {key::WheelUp, plain<cursorUp>, 0, 0, "Wheel", "one row up or down"},
    {key::WheelDown, plain<cursorDown>, 0, 0, "Wheel", "one row up or down"},
};

// Compares each row with the one before it. Because equal keys fail as well as falling ones, a key
// entered twice stops the build, and a new row must go in at the place of its code.
constexpr bool keysAscend() {
    for (std::size_t i = 1; i < std::size(kKeyMap); ++i)
        if (kKeyMap[i - 1].key >= kKeyMap[i].key) return false;
    return true;
}
static_assert(keysAscend(), "each key has one row, in the order of the key codes");

// A search that can run at compile time, for the check of the menu items below.
constexpr bool inKeyMap(KeyCode k) {
    for (const KeyBinding& b : kKeyMap)
        if (b.key == k) return true;
    return false;
}

constexpr bool everyMenuItemIsBound() {
    for (const menu_detail::Menu& m : menu_detail::kMenus)
        for (int i = 0; i < m.count; ++i)
            if (!inKeyMap(m.items[i].key)) return false;
    for (const MenuItem& extra : menu_detail::kEditExtraItems)
        if (!inKeyMap(extra.key)) return false;
    for (const MenuItem& extra : menu_detail::kFindExtraItems)
        if (!inKeyMap(extra.key)) return false;
    return true;
}
static_assert(everyMenuItemIsBound(), "every menu item's key is a row of the key map");

} // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const KeyBinding> keyMap() {
    return kKeyMap;
}

// The first match is the only one, since keysAscend rules out duplicates. The pointer refers to
// the static table and may be kept; on nullptr the loop runs nothing and reads the next key.
const KeyBinding* findBinding(KeyCode k) {
    for (const KeyBinding& b : kKeyMap)
        if (b.key == k) return &b;
    return nullptr;
}

const KeyBinding* bindingAtRest(KeyCode k) {
    // One row for every character: the character is its argument.
    static KeyBinding typing{0, quickTextKey, 0, kUndoStep, "", ""};
    if (!settings.quickDraw || k < 32 || k > 126 || !currentCell()) return findBinding(k);
    typing.key = k;
    typing.argument = k;
    return &typing;
}

namespace {

// Ends the step also when the run ends inside the command (a hang-up while text is
// typed), so that every change the chart holds is a step.
struct StepRecording {
    // Fixed at construction, so that endStep is called exactly when beginStep was.
    bool on;
    explicit StepRecording(bool record) : on(record) {
        if (on) beginStep();
    }
    ~StepRecording() {
        if (on) endStep();
    }
    // A copy would call endStep a second time for the same step.
    StepRecording(const StepRecording&) = delete;
    StepRecording& operator=(const StepRecording&) = delete;
};

} // namespace

// The order is guard, undo step, command, panel, chart, modified mark. A key chosen in a menu
// comes back through here by way of the loop, so it meets the same guard and flags as the key
// pressed directly.
bool runBinding(const KeyBinding& b) {
    // Asked before the undo step opens, so a refused command leaves no step behind; false sends
    // the loop on to the next key.
    if ((b.after & kGuard) && !unsavedChangesGuard()) return false;
    // Lives until the function returns, so the step closes only after the redraws and after
    // chartModified is set. It must stay a named variable: a temporary would end the step before
    // the command ran.
    const StepRecording step((b.after & kUndoStep) != 0);
    const int done = b.run(b.argument);
    if (done && (b.after & kRedrawPanelIfDone)) drawSidePanel();
    // Drawn whatever the command reported, because a prompt that was cancelled may still have
    // covered the panel. No row sets both panel flags, which would draw it twice.
    if (b.after & kRedrawPanel) drawSidePanel();
    if (done && (b.after & kRedrawChartIfDone)) drawChart();
    // Only ever sets the mark. A result of 0 leaves it as it was, so a command that changed
    // nothing does not hide earlier unsaved changes.
    if (done && (b.after & kMarkModified)) chartModified = 1;
    // Does not depend on done: a click that hit nothing returns true as well, and relies on
    // clickKey having cleared lastKey.
    return (b.after & kRedispatch) != 0;
}
