/*
 * Moves the selection of a list and keeps its view in step, drawing and scrolling through the
 * owner's callbacks.
 */
#include "ui/selection_list.h"

namespace {

int nextEntry(const SelectionList& list, int step) {
    const int next = list.selected + step;
    // Adding count keeps the remainder from going negative: Up from entry 0 of 5 gives (-1 + 5) %
    // 5 = 4.
    if (list.wraps) return (next + list.count) % list.count;
    return next < 0 || next >= list.count ? list.selected : next;
}

} // namespace

bool moveSelection(SelectionList& list, const SelectionView& view, KeyCode k) {
    if (k != key::Down && k != key::Up) return false;
    const int step = k == key::Down ? 1 : -1;
    const int next = nextEntry(list, step);
    if (next == list.selected) return true;
    view.drawEntry(view.owner, list.selected, list.at, false);
    list.selected = next;
    if (list.wraps) {
        list.at = next;
    } else if (list.at + step >= 0 && list.at + step < list.visible) {
        list.at += step;
    } else {
        // At the view's edge the list scrolls and at stays, so the new entry takes the old one's
        // place.
        view.scroll(view.owner, step);
    }
    view.drawEntry(view.owner, list.selected, list.at, true);
    return true;
}

void selectEntry(SelectionList& list, const SelectionView& view, int entry) {
    view.drawEntry(view.owner, list.selected, list.at, false);
    list.at += entry - list.selected;
    list.selected = entry;
    view.drawEntry(view.owner, list.selected, list.at, true);
}
