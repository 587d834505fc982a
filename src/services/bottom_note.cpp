#include "services/bottom_note.h"

#include "console/screen.h"
#include "services/colour_scheme.h"
#include "services/status_line.h"

#include <string>
#include <utility>
#include <vector>

namespace {

std::string shown;                // the note that stands, or empty
std::vector<std::string> waiting; // the notes after it, in order
bool messageHolds = false;

void draw(std::string_view text) {
    const ConsoleState before = saveConsoleState();
    setWindow(1, screenHeight(), statusLineWidth(), screenHeight());
    setAttribute(messageColours());
    clearWindow();
    writeText(text);
    restoreConsoleState(before);
}

void show(std::string text) {
    shown = std::move(text);
    draw(shown);
}

} // namespace

void showBottomNote(std::string_view text) {
    std::string note(text.substr(0, static_cast<std::size_t>(statusTextWidth())));
    if (note.empty()) return;
    if (!shown.empty())
        waiting.push_back(std::move(note));
    else
        show(std::move(note));
}

void endBottomNoteWithKey() {
    // The key a message waits for is the message's.
    if (messageHolds || (shown.empty() && waiting.empty())) return;
    if (!waiting.empty()) {
        show(waiting.front());
        waiting.erase(waiting.begin());
        return;
    }
    shown.clear();
    const ConsoleState before = saveConsoleState();
    redrawStatusLine();
    restoreConsoleState(before);
}

void showBottomNoteAgain() {
    if (!shown.empty()) draw(shown);
}

void holdBottomLineForMessage(bool held) {
    messageHolds = held;
    // The message took the line: the note it covered is gone with it.
    if (held) shown.clear();
}

bool bottomLineFreeForNote() {
    return !messageHolds;
}

void resetBottomNote() {
    shown.clear();
    waiting.clear();
    messageHolds = false;
}
