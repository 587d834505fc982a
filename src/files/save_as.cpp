#include "files/save_as.h"

#include "console/keys.h"
#include "files/current_file.h"
#include "files/load_save.h"
#include "files/recovery_file.h"
#include "os/errors.h"
#include "os/files.h"
#include "services/messages.h"
#include "services/status_line.h"
#include "services/text_cursor.h"
#include "ui/dialogs.h"
#include "ui/prompt_field.h"
#include "ui/side_panel.h"

#include <string>

void saveChartAs() {
    char typed[kSaveAsField.maxLength + 1] = {};
    showDialog(dialog::SaveAs);
    const int result = readPromptField(typed, kSaveAsField);
    hideCursor();
    if (result == key::Esc) {
        drawSidePanel();
        return;
    }
    if (typed[0] == '\0') return;
    const std::string name = std::string(typed) + ".FLW";
    if (osFileExists(name)) {
        showMessage(msg::NameExists);
        return;
    }
    osResetError();
    holdRecoveryName();
    const std::string before = currentFileName;
    currentFileName = name;
    showStatusLine(currentFileName);
    // A file that took the name since the check is another's: the chart keeps its
    // name, so that a later Save cannot replace that file either.
    if (!saveChart(ChartWrite::NewFile) && osEntryExists(name)) {
        currentFileName = before;
        showStatusLine(currentFileName);
    }
}
