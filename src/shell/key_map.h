#pragma once
// The key map: one row per key the chart acts on, in the order of the key codes, each
// with what the command loop does around its command and a short note. The README's key
// table names the same keys as the rows (tests/shell/readme_keys_test.cpp).

#include "console/keys.h"

#include <span>

// What the loop does around a command, as flags of its key-map row.
enum AfterCommand : unsigned {
    kGuard = 1u << 0,        // ask about unsaved changes first; stop when refused
    kMarkModified = 1u << 1, // chartModified = 1 when the command reports it acted
    kRedrawPanel = 1u << 2,  // drawSidePanel afterwards
    kRedrawPanelIfDone = 1u << 3,
    kRedrawChartIfDone = 1u << 4,
    kRedispatch = 1u << 5, // the command leaves a key in lastKey to dispatch at once
    kUndoStep = 1u << 6,   // the cells it changes become one undo step
};

// A command returns 1 when it acted (carried out, a cell changed), else 0.
using Command = int (*)(int argument);

struct KeyBinding {
    KeyCode key;
    Command run;
    int argument;
    unsigned after;
    const char* keys; // the key as the README's key table names it
    const char* note; // what it does, in a few words
};

std::span<const KeyBinding> keyMap();
// The row of key k, or nullptr when the chart does not act on it.
const KeyBinding* findBinding(KeyCode k);
// The row the command loop runs for key k: with the setting quick-draw a printable
// character on a cell that holds a symbol starts its text (an unlisted row), otherwise
// the key map's row, or nullptr.
const KeyBinding* bindingAtRest(KeyCode k);
// Runs a row's command with what the row says around it; true when the command left a
// key in lastKey to dispatch at once.
bool runBinding(const KeyBinding& b);
