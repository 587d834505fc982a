#include "ui/dialogs.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "services/colour_scheme.h"
#include "services/open_boxes.h"
#include "ui/side_panel.h"

#include <array>
#include <cstddef>

namespace {

template <std::size_t N> using FixedText = std::array<char, N>;

// A screen text of exactly N characters; any other length stops the build.
template <std::size_t N, std::size_t M> consteval FixedText<N> exactly(const cp437::Text<M>& text) {
    if (text.size != N) throw "wrong length for a dialog text";
    FixedText<N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out[i] = text.bytes[i];
    return out;
}

struct DialogEntry {
    int number;
    FixedText<kDialogTitleLength> title;
    FixedText<kDialogPromptLength> prompt;
};

// The prompt wraps in the 14-column window: its first 14 characters form line 3, the
// rest line 4. "·" marks each free position of a field.
struct DialogTable {
    DialogEntry entries[kDialogCount];
};

constexpr DialogTable kDialogTable{{
    {dialog::SetRows, exactly<11>("│ Set rows│"_cp),
     exactly<28>("First row [··] Last row [··]"_cp)},
    {dialog::Delete, exactly<11>("│  Delete │"_cp), exactly<28>("  [R]ow         [C]olumn    "_cp)},
    {dialog::Insert, exactly<11>("│  Insert │"_cp), exactly<28>("  [R]ow         [C]olumn    "_cp)},
    {dialog::SaveAs, exactly<11>("│ Save as │"_cp), exactly<28>("  Enter name    [········]  "_cp)},
    {dialog::NewPath, exactly<11>("│ New path│"_cp),
     exactly<28>("  Enter path  [············]"_cp)},
    {dialog::GoTo, exactly<11>("│  Go to  │"_cp), exactly<28>("  Enter cell      [···]     "_cp)},
    {dialog::SaveFile, exactly<11>("│ Warning │"_cp),
     exactly<28>("  Save file?    [Y]es [N]o  "_cp)},
    {dialog::Find, exactly<11>("│   Find  │"_cp), exactly<28>("  Enter text  [············]"_cp)},
    {dialog::Wait, exactly<11>("│   Wait  │"_cp), exactly<28>("   Printing      Flowchart  "_cp)},
    {dialog::PrintTo, exactly<11>("│ Print to│"_cp),
     exactly<28>("  [P]rinter     [F]ile      "_cp)},
    {dialog::Default, exactly<11>("│ Default │"_cp),
     exactly<28>(" Symbol file  [QLW.SYM·····]"_cp)},
    {dialog::ChangedOnDisk, exactly<11>("│ Changed │"_cp),
     exactly<28>("  Overwrite?    [Y]es [N]o  "_cp)},
}};

constexpr bool dialogsInOrder() {
    for (int i = 0; i < kDialogCount; ++i)
        if (kDialogTable.entries[i].number != i + 1) return false;
    return true;
}
static_assert(dialogsInOrder(), "each dialog number has its row, in order from 1");

// Line 5 gets the rule; line 6 "ESC cancels", leaving the cursor at (13,6).
constexpr auto kFooter = " ────────────  ESC cancels"_cp;

const DialogEntry* entry(int n) {
    if (n < 1 || n > kDialogCount) return nullptr;
    return &kDialogTable.entries[n - 1];
}

template <std::size_t N> std::string_view view(const FixedText<N>& text) {
    return {text.data(), N};
}

// The dialog shown, with what was typed into it, goes to its new place with a new
// layout; afterwards the window, attribute and cursor are those showDialog leaves.
ScreenImage shownDialog;
void keepShownDialog(BoxStep step) {
    if (step == BoxStep::Keep) shownDialog = saveRect(anchored(kDialogWindow));
    ScreenImage moved;
    if (step == BoxStep::Place &&
        makeScreenImage(anchored(kDialogWindow), shownDialog.view(), moved))
        restoreRect(moved);
    if (step == BoxStep::Keep) return;
    setWindow(anchored(kDialogWindow));
    setAttribute(panelColours());
    moveTo(13, 6);
}

} // namespace

std::string_view dialogTitle(int n) {
    const DialogEntry* e = entry(n);
    return e ? view(e->title) : std::string_view{};
}

std::string_view dialogPrompt(int n) {
    const DialogEntry* e = entry(n);
    return e ? view(e->prompt) : std::string_view{};
}

void showDialog(int n) {
    const DialogEntry* e = entry(n);
    if (!e) return;
    // Nothing is cleared: column 1 of the title line and the end of the last line keep
    // the panel's background.
    setWindow(anchored(kDialogWindow));
    moveTo(2, 1);
    setAttribute(highlightColours());
    writeText(view(e->title));
    setAttribute(shadowColours());
    writeText(titleShadow());
    setAttribute(panelColours());
    writeText(view(e->prompt));
    writeText(kFooter);
    showBeforeNextKey();
    setPanelDialog(keepShownDialog);
}
