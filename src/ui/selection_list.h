#pragma once
// One list the user picks from with Up and Down: the menu bar, each pull-down menu and
// the file picker. The list keeps which entry is selected and where it stands in the
// view; its owner draws the entries and scrolls the view.

#include "console/keys.h"

struct SelectionList {
    int count = 0;
    int selected = 0;   // the entry chosen by Enter
    int at = 0;         // the selected entry's place in the view, from 0
    int visible = 0;    // how many entries the view shows at once
    bool wraps = false; // Up on the first entry goes to the last and back (all in view)
};

// How the owner shows the list: entry i at view place `at`, highlighted or plain; the
// view moved by one entry (+1: the entries move up, a new one shows at the foot).
struct SelectionView {
    void (*drawEntry)(const void* owner, int entry, int at, bool highlighted);
    void (*scroll)(const void* owner, int direction);
    const void* owner;
};

// Up and Down move the selection one entry, drawing the old entry plain and the new one
// highlighted, scrolling where the view must follow. True when k was one of them.
bool moveSelection(SelectionList& list, const SelectionView& view, KeyCode k);
// Selects entry i, which is in view, drawing the old entry plain and i highlighted.
void selectEntry(SelectionList& list, const SelectionView& view, int entry);
