#include "shell/services/messages.h"

#include "console/screen.h"
#include "os/printable_name.h"
#include "shell/services/colour_scheme.h"
#include "shell/services/key_input.h"
#include "shell/services/resting_state.h"
#include "shell/services/status_line.h"

namespace {

constexpr const char* kMessages[kMessageCount] = {
    "Please check your printer.",
    "The disk drive is not ready.",
    "Data in last column would be lost.",
    "Data in last row would be lost.",
    "Unable to save the current file.",
    "Unable to access the named file.",
    "Unable to access flowchart files.",
    "Only empty cells can be filled.",
    "No room in memory for more cells.",
    "Can't access the printer port.",
    "Configuration file not found.",
    "Unable to find the help file.",
    "No matching text was found.",
    "Unable to load COMMAND.COM.",
    "Unable to find a symbol file.",
    "The disk is write protected.",
    "General disk failure.",
    "Error in reading file.",
    "File name already exist, try another.",
    "Invalid directory or drive.",
    "Unsaved changes of an earlier session are in %s.",
};

constexpr const char* kSuffix = " Press any key to continue.";

} // namespace

const char* messageText(int n) {
    return n >= 1 && n <= kMessageCount ? kMessages[n - 1] : "";
}

namespace {

void showAndWait(const std::string& text, bool withSuffix) {
    setWindow(1, kScreenHeight, kStatusLineWidth, kScreenHeight);
    setAttribute(messageColours());
    // The line is not cleared first: past the message the old status text stays.
    writeText(text);
    if (withSuffix) writeText(kSuffix);
    readKey();
    lastKey = 0;
    setAttribute(statusColours());
    clearWindow();
    writeText(statusLine);
    // Before the chart exists (early in start-up) the bottom line stays the window.
    returnToRestingState();
}

} // namespace

void showMessage(int n) {
    showAndWait(messageText(n), true);
}

void showMessageNaming(int n, const std::string& name) {
    std::string text = messageText(n);
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, printableName(name));
    // The text stops one column short of the line, as the status text does.
    const std::size_t room = kStatusTextWidth;
    if (text.size() > room) text.resize(room);
    showAndWait(text, text.size() + std::string(kSuffix).size() <= room);
}
