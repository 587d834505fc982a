/*
 * Sorts each key for runModal; F1 without a help page, or Enter that doesn't end the box, goes to
 * the box.
 */
#include "ui/modal.h"

#include "ui/help_viewer.h"

ModalStep modalStep(const ModalKeys& keys, KeyCode k) {
    if (k == key::Esc) return ModalStep::Ended;
    if (k == key::Enter && keys.enterEnds) return ModalStep::Ended;
    if (k == key::F1 && keys.helpPage != kNoHelpPage) {
        showHelpInPlace(keys.helpPage);
        return ModalStep::Handled;
    }
    return ModalStep::ToBox;
}
