/*
 * Shows one message at a time on the bottom line and holds the program until a key is read. Both
 * entry points prepare the text and pass it to showAndWait, which writes it, waits in readKey and
 * then paints the stored statusLine back. Because the wait goes through readKey, the idle task can
 * run while a message stands. The window and colours for output are handed back last, through the
 * resting-state hook.
 */
#include "shell/services/messages.h"

#include "console/screen.h"
#include "os/printable_name.h"
#include "shell/services/colour_scheme.h"
#include "shell/services/key_input.h"
#include "shell/services/resting_state.h"
#include "shell/services/status_line.h"

#include <cstddef>
#include <iterator>

namespace {

struct MessageEntry {
    int number;
    const char* text;
};

constexpr MessageEntry kMessages[] = {
    {msg::CheckPrinter, "Please check your printer."},
    {msg::DriveNotReady, "The disk drive is not ready."},
    {msg::LastColumnLost, "Data in last column would be lost."},
    {msg::LastRowLost, "Data in last row would be lost."},
    {msg::CannotSave, "Unable to save the current file."},
    {msg::CannotAccessFile, "Unable to access the named file."},
    {msg::CannotAccessCharts, "Unable to access flowchart files."},
    {msg::OnlyEmptyCells, "Only empty cells can be filled."},
    {msg::NoRoomForCells, "No room in memory for more cells."},
    {msg::NoPrinterPort, "Can't access the printer port."},
    {msg::NoConfiguration, "Configuration file not found."},
    {msg::NoHelpFile, "Unable to find the help file."},
    {msg::NoMatch, "No matching text was found."},
    {msg::NoShell, "Unable to load COMMAND.COM."},
    {msg::NoSymbolFile, "Unable to find a symbol file."},
    {msg::WriteProtected, "The disk is write protected."},
    {msg::GeneralFailure, "General disk failure."},
    {msg::ReadError, "Error in reading file."},
    {msg::NameExists, "File name already exist, try another."},
    {msg::InvalidDirectory, "Invalid directory or drive."},
    {msg::EarlierChanges, "Unsaved changes of an earlier session are in %s."},
    {msg::SymbolInTheWay, "A symbol is in the way."},
    {msg::NoWayForLine, "No way through for the line."},
};

constexpr const char* kSuffix = " Press any key to continue.";

constexpr bool messagesInOrder() {
    if (std::size(kMessages) != kMessageCount) return false;
    for (std::size_t i = 0; i < std::size(kMessages); ++i)
        if (kMessages[i].number != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(messagesInOrder(), "each message number has its row, in order from 1");

} // namespace

const char* messageText(int n) {
    return n >= 1 && n <= kMessageCount ? kMessages[n - 1].text : "";
}

namespace {

void showAndWait(const std::string& text, bool withSuffix) {
    setWindow(1, kScreenHeight, kStatusLineWidth, kScreenHeight);
    setAttribute(messageColours());
    // The line is not cleared first: past the message the old status text stays.
    writeText(text);
    if (withSuffix) writeText(kSuffix);
    showBeforeNextKey();
    readKey();
    // The key only dismisses the message: cleared here, it cannot be taken for a command by a loop
    // that looks at lastKey afterwards.
    lastKey = 0;
    setAttribute(statusColours());
    clearWindow();
    writeText(statusLine);
    // Before the chart exists (early in start-up) the bottom line stays the window.
    returnToRestingState();
}

} // namespace

// The suffix goes on without a width check. The longest text without a "%s" has 37 characters,
// which with the suffix's 27 makes 64.
void showMessage(int n) {
    showAndWait(messageText(n), true);
}

// Only the first "%s" is replaced; a text without one is shown as it is and name is dropped.
void showMessageNaming(int n, const std::string& name) {
    std::string text = messageText(n);
    if (const auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, printableName(name));
    // The text stops one column short of the line, as the status text does.
    const std::size_t room = kStatusTextWidth;
    // EarlierChanges has 46 characters besides its "%s", so a 19-character name just fills the 65
    // and one of 20 already costs the full stop.
    if (text.size() > room) text.resize(room);
    // The suffix takes 27 of the 65 columns, so it follows only a text of at most 38 characters.
    showAndWait(text, text.size() + std::string(kSuffix).size() <= room);
}
