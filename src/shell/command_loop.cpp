#include "shell/command_loop.h"

#include "chart/modified.h"
#include "chart/navigation.h"
#include "console/screen.h"
#include "shell/startup.h"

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

// In the order of the key codes: character keys first, then extended keys.
constexpr KeyBinding kKeyMap[] = {
    {key::AltX, exitCommand, 0, false},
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
