/*
 * Shows numbered messages on the bottom line and, where one waits, reads the key that ends it. A
 * number is looked up in one table, names and a number are filled into its marks, and the result
 * is cut to the line. The waiting calls meet in the showAndWait template, which draws the text,
 * stays open as a box so that a new window size draws it again, consumes the answer and puts the
 * status line back. Notes, and filled texts too long for the key prompt, go to showBottomNote
 * instead.
 */
#include "services/messages.h"

#include "console/screen.h"
#include "os/printable_name.h"
#include "services/bottom_note.h"
#include "services/colour_scheme.h"
#include "services/key_input.h"
#include "services/open_boxes.h"
#include "services/status_line.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

struct MessageEntry {
    int number;
    const char* text;
};

// The order of the marks in a row fixes the order of the names its callers pass. showMessage and
// askOnBottomLine fill nothing in, so a row with "%s" or "%d" needs one of the naming calls.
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
    {msg::EarlierChanges, "Unsaved changes from %s are in %s."},
    {msg::SymbolInTheWay, "A symbol is in the way."},
    {msg::JoinByConnectors, "No way through. Join the two by connectors (Y/N)?"},
    {msg::EarlierSessions, "Unsaved changes up to %s: %s."},
    {msg::NoRecoveryName, "No recovery file can be kept: %s to .SA9 are taken."},
    {msg::OpenElsewhere, "%s is open in another QUILLOW, process %d."},
    {msg::AutosaveFailed, "Autosave to %s failed: %s."},
    {msg::AutosaveWorks, "Autosave to %s works again."},
    {msg::NoFreeSide, "%s has no free side for a connector."},
    {msg::SettingSkipped, "Skipped the setting in line %s."},
    {msg::NewChart, "%s is a new chart: nothing is written before Save."},
    {msg::LineNotKept, "Line %s cannot be kept."},
    {msg::LineWouldJoin, "The move would join %s."},
};

constexpr const char* kSuffix = " Press any key to continue.";

// Compares neighbouring rows at compile time: a duplicated or swapped number stops the build, and
// so does a kMessageCount that differs from the last row's number.
constexpr bool messagesInOrder() {
    if (kMessages[0].number != 1 || std::end(kMessages)[-1].number != kMessageCount) return false;
    for (std::size_t i = 1; i < std::size(kMessages); ++i)
        if (kMessages[i].number <= kMessages[i - 1].number) return false;
    return true;
}
static_assert(messagesInOrder(), "message numbers ascend from 1 to kMessageCount, one row each");

} // namespace

// Searches by number, not by index. The pointer is to a string literal, so it stays valid for the
// whole run.
const char* messageText(int n) {
    for (const MessageEntry& e : kMessages)
        if (e.number == n) return e.text;
    return "";
}

namespace {

// Holds the bottom line for the message until its key is read, however the read ends.
struct MessageHold {
    MessageHold() { holdBottomLineForMessage(true); }
    ~MessageHold() { holdBottomLineForMessage(false); }
    // A copy would release the hold a second time at its own end.
    MessageHold(const MessageHold&) = delete;
    MessageHold& operator=(const MessageHold&) = delete;
};

// Asks for the screen size at each call, so after a resize the same call draws at the new place.
// It leaves its window and colours selected.
void writeOnBottomLine(const std::string& text, bool withSuffix) {
    setWindow(1, screenHeight(), statusLineWidth(), screenHeight());
    setAttribute(messageColours());
    // The line is not cleared first: past the message the old status text stays.
    writeText(text);
    if (withSuffix) writeText(kSuffix);
}

// Shows the text on the bottom line and reads keys until `answers` takes one, which it
// gives back.
template <typename Answers>
KeyCode showAndWait(const std::string& text, bool withSuffix, Answers answers) {
    writeOnBottomLine(text, withSuffix);
    // Keep has nothing to put back, as the message saves nothing from under it; Place and Resume
    // both write it again. The lambda must stay declared before the box, which keeps a pointer to
    // it.
    auto redraw = [&](BoxStep step) {
        if (step != BoxStep::Keep) writeOnBottomLine(text, withSuffix);
    };
    const OpenBox box(redraw);
    showBeforeNextKey();
    KeyCode k;
    {
        // Ends with this block, before the status line is drawn again below.
        const MessageHold hold;
        do
            k = readKey();
        while (!answers(k));
    }
    // readKey left the answer in lastKey; zeroed, it cannot be acted on a second time. Callers get
    // the key from the return value.
    lastKey = 0;
    // Before the chart exists (early in start-up) the bottom line stays the window.
    redrawStatusLine();
    return k;
}

void showAndWait(const std::string& text, bool withSuffix) {
    showAndWait(text, withSuffix, [](KeyCode) { return true; });
}

// Message n with the names in the places of its "%s", in order (bytes outside 32..126
// as '?'), and number in the place of its "%d"; cut to the line, as the status text.
std::string filledText(int n, std::initializer_list<std::string> names, long number) {
    const std::string_view pattern = messageText(n);
    std::string text;
    auto name = names.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // In "Line %s cannot be kept." the mark is met at i = 5: the name is appended, the extra
        // ++i steps over the 's', and copying goes on at the blank at 7. A "%s" with no name left
        // is copied as it stands.
        const std::string_view mark = pattern.substr(i, 2);
        if (mark == "%d") {
            text += std::to_string(number);
        } else if (mark == "%s" && name != names.end()) {
            text += printableName(*name++);
        } else {
            text += pattern[i];
            continue;
        }
        ++i;
    }
    const auto room = static_cast<std::size_t>(statusTextWidth());
    if (text.size() > room) text.resize(room);
    return text;
}

// A message whose suffix does not fit asks for no key: it is a note, and takes none.
void showFilled(const std::string& text) {
    // The suffix takes 27 characters: with room for 69, a text of 42 still waits for a key, and
    // one of 43 becomes a note.
    const auto room = static_cast<std::size_t>(statusTextWidth());
    if (text.size() + std::string(kSuffix).size() <= room)
        showAndWait(text, true);
    else
        showBottomNote(text);
}

} // namespace

void showMessage(int n) {
    showAndWait(messageText(n), true);
}

void showMessageNaming(int n, const std::string& name) {
    showFilled(filledText(n, {name}, 0));
}

void showMessageNaming(int n, const std::string& name, long number) {
    showFilled(filledText(n, {name}, number));
}

void showMessageNaming(int n, const std::string& first, const std::string& second) {
    showFilled(filledText(n, {first, second}, 0));
}

// An empty second name does no harm to a text with one "%s": names beyond the marks are not used.
void showNoteNaming(int n, const std::string& first, const std::string& second) {
    showBottomNote(filledText(n, {first, second}, 0));
}

// Goes without the suffix, since not every key ends the wait. Esc ends it too, and gives false
// like N.
bool askOnBottomLine(int n) {
    const KeyCode k = showAndWait(messageText(n), false, [](KeyCode k) {
        return k == 'Y' || k == 'y' || k == 'N' || k == 'n' || k == key::Esc;
    });
    return k == 'Y' || k == 'y';
}
