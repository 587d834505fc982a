#include "shell/command_loop.h"

#include "chart/cell_contents.h"
#include "chart/cursor.h"
#include "chart/modified.h"
#include "chart/navigation.h"
#include "chart/transfer_mode.h"
#include "console/screen.h"
#include "shell/startup.h"
#include "ui/help_viewer.h"

KeyCode lastKey = 0;
int (*askSaveChangesPrompt)() = nullptr;

KeyCode readKey() {
    const RawKey raw = readRawKey();
    lastKey = raw.ch != 0 ? KeyCode(raw.ch) : key::scan(raw.scan);
    return lastKey;
}

bool unsavedChangesGuard() {
    if (chartModified == 0 || !askSaveChangesPrompt) return true;
    if (askSaveChangesPrompt() == 0) return false;
    // Y, then Esc in the Save as field that it opened, abandons the command too.
    return lastKey != key::Esc;
}

namespace {

void exitCommand(int) {
    if (unsavedChangesGuard()) quitProgram();
}

struct KeyBinding {
    KeyCode key;
    void (*run)(int argument);
    int argument;
    bool redispatch; // the command leaves a key in lastKey to dispatch at once
};

template <void (*F)()> void plain(int) { F(); }

// Help from the chart; the viewer puts the screen back but not the window.
void chartHelp(int page) {
    showHelp(page);
    selectCellWindow();
}

void helpKey(int) { chartHelp(transferMode.mode != kNoTransfer ? 10 : 0); }

// In the order of the key codes: character keys first, then extended keys.
constexpr KeyBinding kKeyMap[] = {
    {'!', placeSymbol, 11, false},
    {'#', placeSymbol, 13, false},
    {'$', placeSymbol, 14, false},
    {'%', placeSymbol, 15, false},
    {'&', placeSymbol, 17, false},
    {'(', placeSymbol, 19, false},
    {')', placeSymbol, 20, false},
    {'*', placeSymbol, 18, false},
    {'0', placeSymbol, 10, false},
    {'1', placeSymbol, 1, false},
    {'2', placeSymbol, 2, false},
    {'3', placeSymbol, 3, false},
    {'4', placeSymbol, 4, false},
    {'5', placeSymbol, 5, false},
    {'6', placeSymbol, 6, false},
    {'7', placeSymbol, 7, false},
    {'8', placeSymbol, 8, false},
    {'9', placeSymbol, 9, false},
    {'@', placeSymbol, 12, false},
    {'^', placeSymbol, 16, false},
    {key::AltT, plain<textCommand>, 0, false},
    {key::AltK, chartHelp, 3, false},
    {key::AltX, exitCommand, 0, false},
    {key::F1, helpKey, 0, false},
    {key::F9, chartHelp, 17, false},
    {key::Home, plain<cursorHome>, 0, false},
    {key::Up, plain<cursorUp>, 0, false},
    {key::PgUp, plain<pageUp>, 0, false},
    {key::Left, plain<cursorLeft>, 0, false},
    {key::Right, plain<cursorRight>, 0, false},
    {key::End, plain<cursorEnd>, 0, false},
    {key::Down, plain<cursorDown>, 0, false},
    {key::PgDn, plain<pageDown>, 0, false},
    {key::CtrlEnd, plain<cursorBottom>, 0, false},
    {key::CtrlHome, plain<cursorTop>, 0, false},
    {key::altDigit(1), placeSymbol, 21, false},
    {key::altDigit(2), placeSymbol, 22, false},
    {key::altDigit(3), placeSymbol, 23, false},
    {key::altDigit(4), placeSymbol, 24, false},
    {key::altDigit(5), placeSymbol, 25, false},
    {key::altDigit(6), placeSymbol, 26, false},
    {key::altDigit(7), placeSymbol, 27, false},
    {key::altDigit(8), placeSymbol, 28, false},
    {key::altDigit(9), placeSymbol, 29, false},
    {key::altDigit(0), placeSymbol, 30, false},
};

const KeyBinding* findBinding(KeyCode k) {
    for (const KeyBinding& b : kKeyMap)
        if (b.key == k) return &b;
    return nullptr;
}

bool dispatch(bool& redispatch) {
    redispatch = false;
    const KeyBinding* b = findBinding(lastKey);
    if (!b) return false;
    b->run(b->argument);
    redispatch = b->redispatch;
    return true;
}

} // namespace

bool dispatchKey() {
    bool redispatch;
    return dispatch(redispatch);
}

void commandLoop() {
    for (;;) {
        bool redispatch;
        dispatch(redispatch);
        if (!redispatch) readKey();
    }
}
