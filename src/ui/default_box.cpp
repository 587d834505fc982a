#include "ui/default_box.h"

#include "services/key_input.h"
#include "ui/dialogs.h"
#include "ui/help_pages.h"
#include "ui/modal.h"
#include "ui/side_panel.h"

void showDefaultBox() {
    // The name is part of the prompt text; nothing is typed and the cursor stays hidden.
    showDialog(dialog::Default);
    runModal({helpPage::DefaultBox, true}, [](KeyCode) { return false; });
    drawSidePanel();
    lastKey = 0;
}
