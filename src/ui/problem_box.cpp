/*
 * Runs a framed modal list and returns the index of the entry picked in the caller's vector. One
 * ProblemView carries the list position and the box rectangle; the drawing functions read it,
 * moveSelection changes its list, and a layout change moves its rectangle. The screen under the
 * box and the console state are saved before the first drawing and put back after the key loop
 * ends.
 */
#include "ui/problem_box.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "services/colour_scheme.h"
#include "services/key_input.h"
#include "services/open_boxes.h"
#include "ui/help_pages.h"
#include "ui/modal.h"
#include "ui/selection_list.h"

#include <string>

namespace {

// The box as it stands at 80 x 25, over the chart area's last two rows of cells.
constexpr ScreenRect kBox{1, 13, 66, 24};
// The frame takes two of the 12 lines, which leaves ten entries.
constexpr int kInView = kBox.height() - 2;
constexpr int kTextWidth = kBox.width() - 4; // a blank each side inside the frame

constexpr auto kTopLeft = "╔═ Problems of the flow "_cp;
constexpr auto kBottomLeft = "╚═ ↑ ↓ pick ═ ◄─┘ go to its cell ═ ESC closes "_cp;
constexpr auto kDouble = "═"_cp;
constexpr auto kSide = "║"_cp;
constexpr auto kTopRight = "╗"_cp;
constexpr auto kBottomRight = "╝"_cp;
// At least one "═" is left between the key text and the corner; a longer text would push the
// corner past the right edge.
static_assert(kBottomLeft.size < kBox.width() - 1, "the key line fits the frame");

struct ProblemView {
    const std::vector<FlowProblem>& problems;
    SelectionList list;
    ScreenRect box;
};

// The view asks for ten entries whatever the list holds, so places past its end get an empty text.
// The cell name is padded or cut to 5 characters to line up the descriptions.
std::string entryText(const ProblemView& v, int entry) {
    if (v.problems.empty()) return entry == 0 ? "The flow has no problems." : "";
    if (entry >= static_cast<int>(v.problems.size())) return "";
    const FlowProblem& p = v.problems[static_cast<std::size_t>(entry)];
    std::string name = flowCellName(p.cell);
    name.resize(5, ' ');
    return name + p.what;
}

void drawEntry(const void* owner, int entry, int at, bool highlighted) {
    const auto& v = *static_cast<const ProblemView*>(owner);
    std::string text = " " + entryText(v, entry);
    // Padding to 64 columns fills the line between the side bars, so nothing of a longer entry
    // drawn there before remains.
    text.resize(static_cast<std::size_t>(kTextWidth + 2), ' ');
    setWindow(1, 1, screenWidth(), screenHeight());
    moveTo(v.box.left + 1, v.box.top + 1 + at);
    setAttribute(highlighted && !v.problems.empty() ? statusColours() : panelColours());
    for (char c : text)
        writeChar(static_cast<std::uint8_t>(c) < 32 || static_cast<std::uint8_t>(c) > 126
                      ? '?'
                      : static_cast<std::uint8_t>(c));
}

void drawEntries(const ProblemView& v) {
    for (int at = 0; at < kInView; ++at) {
        // The top entry follows from the selection: with entry 12 selected at place 9, the view
        // starts at entry 3.
        const int entry = v.list.selected - v.list.at + at;
        drawEntry(&v, entry, at, entry == v.list.selected);
    }
}

// The whole view is drawn again: ten short lines.
void scrollEntries(const void* owner, int) {
    // The selection has moved on already and stays at the view's edge.
    drawEntries(*static_cast<const ProblemView*>(owner));
}

void frameLine(int y, std::string_view left, std::string_view right, const ProblemView& v) {
    moveTo(v.box.left, y);
    writeText(left);
    for (int x = v.box.left + static_cast<int>(left.size()); x < v.box.right; ++x)
        writeText(kDouble);
    writeText(right);
}

void drawBox(const ProblemView& v) {
    setWindow(1, 1, screenWidth(), screenHeight());
    setAttribute(panelColours());
    frameLine(v.box.top, kTopLeft, kTopRight, v);
    for (int y = v.box.top + 1; y < v.box.bottom; ++y) {
        moveTo(v.box.left, y);
        writeText(kSide);
        moveTo(v.box.right, y);
        writeText(kSide);
    }
    frameLine(v.box.bottom, kBottomLeft, kBottomRight, v);
    drawEntries(v);
}

} // namespace

int chooseProblem(const std::vector<FlowProblem>& problems) {
    const int count = static_cast<int>(problems.size());
    // An empty list counts as one entry, the "no problems" line, so that selection 0 exists.
    ProblemView v{problems, {count > 0 ? count : 1, 0, 0, kInView, false}, anchored(kBox)};
    const SelectionView view{drawEntry, scrollEntries, &v};
    ScreenImage under = saveRect(v.box);
    const ConsoleState before = saveConsoleState();
    drawBox(v);
    auto redraw = [&](BoxStep step) {
        if (step == BoxStep::Keep) {
            restoreRect(under);
            return;
        }
        // After a move, the saved image must be taken at the new place before the box is drawn
        // over it.
        if (step == BoxStep::Place) {
            v.box = anchored(kBox);
            under = saveRect(v.box);
        }
        drawBox(v);
    };
    KeyCode ended;
    {
        const OpenBox box(redraw);
        ended = runModal({helpPage::OtherKeys, true}, [&](KeyCode k) {
            // Returning false leaves only Enter and Esc to end the loop.
            moveSelection(v.list, view, k);
            return false;
        });
    }
    restoreRect(under);
    restoreConsoleState(before);
    lastKey = 0;
    // The count check keeps Enter on the "no problems" line from returning index 0.
    return ended == key::Enter && count > 0 ? v.list.selected : -1;
}
