/*
 * Asks for a path and makes it the current directory, then redraws the status line with the file
 * name unchanged. Esc or an empty entry leaves everything as it was.
 */
#include "files/change_directory.h"

#include "console/keys.h"
#include "files/current_file.h"
#include "os/directory.h"
#include "os/errors.h"
#include "services/messages.h"
#include "services/status_line.h"
#include "services/text_cursor.h"
#include "ui/dialogs.h"
#include "ui/prompt_field.h"

#include <cctype>
#include <string>

namespace {

// "B:", "C:\\CHARTS": a drive this system does not have.
bool hasDriveForm(const char* path) {
    // An empty path fails the first test, so path[1] is never read past the ending zero.
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

} // namespace

void changeDirectory() {
    char typed[kNewPathField.maxLength + 1] = {};
    showDialog(dialog::NewPath);
    const int result = readPromptField(typed, kNewPathField);
    hideCursor();
    if (result == key::Esc || typed[0] == '\0') return;
    // The drive form is tested first, so such a path never reaches the directory change.
    if (hasDriveForm(typed) || !osChangeDirectory(osResolvePath(typed))) {
        osResetError();
        showMessage(msg::InvalidDirectory);
        return;
    }
    showStatusLine(currentFileName);
}
