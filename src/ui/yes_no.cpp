/*
 * Shows the dialog, then lets the modal loop take Y or N.
 */
#include "ui/yes_no.h"

#include "ui/dialogs.h"
#include "ui/modal.h"

KeyCode askYesOrNo(int dialog) {
    showDialog(dialog);
    return runModal({}, [](KeyCode k) { return isYes(k) || isNo(k); });
}
