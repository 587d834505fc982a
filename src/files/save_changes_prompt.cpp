#include "files/save_changes_prompt.h"

#include "chart/modified.h"
#include "files/recovery_file.h"
#include "files/save_command.h"
#include "shell/services/key_input.h"
#include "ui/dialogs.h"
#include "ui/side_panel.h"

int askSaveChanges() {
    showDialog(dialog::SaveFile);
    for (;;) {
        const KeyCode k = readKey();
        if (k == 'Y' || k == 'y') {
            saveCommand();
            drawSidePanel();
            return 1;
        }
        if (k == 'N' || k == 'n') {
            drawSidePanel();
            chartModified = 0;
            giveUpRecoveryFile();
            return 1;
        }
        if (k == key::Esc) {
            drawSidePanel();
            return 0;
        }
    }
}
