#pragma once
// One modal loop for every box that waits for the user: the default box, the prompts
// of the save question, the print choice and the row-or-column choice, the prompt
// fields, the menus and the file picker. The loop owns F1 (the box's help page over
// it, then everything put back), Esc (which ends the box) and Enter (which ends the
// boxes that take it); every other key goes to the box itself.

#include "console/keys.h"
#include "services/key_input.h"

inline constexpr int kNoHelpPage = -1;

struct ModalKeys {
    int helpPage = kNoHelpPage; // F1 shows it; kNoHelpPage: F1 goes to the box
    bool enterEnds = false;     // Enter ends the box; otherwise it goes to the box
    bool takesMouse = false;    // mouse events go to the box; otherwise they are passed over
};

enum class ModalStep {
    Ended,   // Esc, or Enter where it ends the box
    Handled, // F1 showed the help page
    ToBox,   // the box acts on the key
};

// What the loop does with key k for a box with these keys.
ModalStep modalStep(const ModalKeys& keys, KeyCode k);

struct NoAfterHelp {
    void operator()() const {}
};

// Reads keys until the box ends and returns the key that ended it (lastKey holds it
// too). onKey(k) acts on a key the box takes and returns true when that key ends the
// box; afterHelp() runs once a help page has been put back.
template <class OnKey, class AfterHelp = NoAfterHelp>
KeyCode runModal(const ModalKeys& keys, OnKey&& onKey, AfterHelp&& afterHelp = {}) {
    for (;;) {
        if (keys.takesMouse) lastKey = key::withoutShift(readKeyOrMouse());
        const KeyCode k = keys.takesMouse ? lastKey : readKey();
        switch (modalStep(keys, k)) {
        case ModalStep::Ended:
            return k;
        case ModalStep::Handled:
            afterHelp();
            break;
        case ModalStep::ToBox:
            if (onKey(k)) return k;
            break;
        }
    }
}
