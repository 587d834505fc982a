#include "services/bottom_note.h"

#include "console/screen.h"
#include "services/colour_scheme.h"
#include "services/status_line.h"

namespace {

bool noteShown = false;
bool messageHolds = false;

} // namespace

void showBottomNote(std::string_view text) {
    const ConsoleState before = saveConsoleState();
    setWindow(1, screenHeight(), statusLineWidth(), screenHeight());
    setAttribute(messageColours());
    clearWindow();
    writeText(text.substr(0, static_cast<std::size_t>(statusTextWidth())));
    restoreConsoleState(before);
    noteShown = true;
}

void endBottomNoteWithKey() {
    if (!noteShown) return;
    noteShown = false;
    const ConsoleState before = saveConsoleState();
    redrawStatusLine();
    restoreConsoleState(before);
}

void holdBottomLineForMessage(bool held) {
    messageHolds = held;
    // The message took the line: the note it covered is gone with it.
    if (held) noteShown = false;
}

bool bottomLineFreeForNote() {
    return !messageHolds;
}

void resetBottomNote() {
    noteShown = false;
    messageHolds = false;
}
