#include "files/save_changes_prompt.h"

#include "chart/modified.h"
#include "files/recovery_file.h"
#include "files/save_command.h"
#include "ui/dialogs.h"
#include "ui/side_panel.h"
#include "ui/yes_no.h"

namespace {

// Y saves, N gives the changes up, Esc cancels: 1 after Y or N, 0 after Esc.
int askSaveChanges() {
    const KeyCode answer = askYesOrNo(dialog::SaveFile);
    if (isYes(answer)) saveCommand();
    drawSidePanel();
    if (isNo(answer)) {
        chartModified = 0;
        giveUpRecoveryFile();
    }
    return answer == key::Esc ? 0 : 1;
}

} // namespace

bool unsavedChangesGuard() {
    if (chartModified == 0) return true;
    if (askSaveChanges() == 0) return false;
    // After Y the command goes ahead only when the chart was in fact saved: Esc or an
    // empty name in Save as, a name refused, or a failed save keep the changes and the
    // user in the chart. N has given them up.
    return chartModified == 0;
}
