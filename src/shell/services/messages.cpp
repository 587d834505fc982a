#include "shell/services/messages.h"

#include "console/screen.h"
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
};

constexpr const char* kSuffix = " Press any key to continue.";

} // namespace

const char* messageText(int n) {
    return n >= 1 && n <= kMessageCount ? kMessages[n - 1] : "";
}

void showMessage(int n) {
    setWindow(1, kScreenHeight, kStatusLineWidth, kScreenHeight);
    setAttribute(messageColours());
    // The line is not cleared first: past the message the old status text stays.
    writeText(messageText(n));
    writeText(kSuffix);
    showBeforeNextKey();
    readKey();
    lastKey = 0;
    setAttribute(statusColours());
    clearWindow();
    writeText(statusLine);
    // Before the chart exists (early in start-up) the bottom line stays the window.
    returnToRestingState();
}
