#include "ui/default_box.h"

#include "shell/services/key_input.h"
#include "ui/dialogs.h"
#include "ui/help_viewer.h"
#include "ui/side_panel.h"

void showDefaultBox() {
    // The name is part of the prompt text; nothing is typed and the cursor stays hidden.
    showDialog(dialog::Default);
    for (;;) {
        const KeyCode k = readKey();
        if (k == key::Enter || k == key::Esc) break;
        if (k == key::F1) showHelpInPlace(helpPage::DefaultBox);
    }
    drawSidePanel();
    lastKey = 0;
}
