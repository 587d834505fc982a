#include "ui/menus.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "services/colour_scheme.h"
#include "services/key_input.h"
#include "services/open_boxes.h"
#include "ui/help_pages.h"
#include "ui/help_viewer.h"
#include "ui/menu_items.h"
#include "ui/modal.h"
#include "ui/selection_list.h"
#include "ui/side_panel.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace {
using namespace menu_detail;

ScreenRect panelWindow() {
    return {panelLeft(), 1, screenWidth(), screenHeight()};
}
constexpr int kFirstTitleLine = 5;
// A pull-down menu reaches at most this line; the rectangle down to it is saved.
constexpr int kLastMenuLine = 22;
constexpr int kMaxItems = 9;
// A menu with its extra items after its own.
template <std::size_t N, std::size_t M>
constexpr std::array<MenuItem, N + M> withExtras(const MenuItem (&own)[N],
                                                 const MenuItem (&extras)[M]) {
    std::array<MenuItem, N + M> items{};
    for (std::size_t i = 0; i < N; ++i)
        items[i] = own[i];
    for (std::size_t i = 0; i < M; ++i)
        items[N + i] = extras[i];
    return items;
}
constexpr auto kLongEditMenu = withExtras(kEditItems, kEditExtraItems);
constexpr auto kLongFindMenu = withExtras(kFindItems, kFindExtraItems);

struct LongerMenu {
    int title;
    Menu menu;
};
constexpr LongerMenu kLongerMenus[] = {
    {kEditTitle, {kLongEditMenu.data(), int(kLongEditMenu.size())}},
    {kFindTitle, {kLongFindMenu.data(), int(kLongFindMenu.size())}},
};

// Title k stands on line 5 + 2k; its menu opens two lines lower.
constexpr int titleLine(int k) {
    return kFirstTitleLine + 2 * k;
}
constexpr int menuTop(int k) {
    return titleLine(k) + 2;
}

constexpr bool menusFitAboveTheirSavedBottom() {
    for (int k = 0; k < kMenuTitleCount; ++k)
        if (kMenus[k].count > kMaxItems || menuTop(k) + 2 * kMenus[k].count - 1 > kLastMenuLine)
            return false;
    return true;
}
static_assert(menusFitAboveTheirSavedBottom(),
              "every menu and its last shadow lie in the saved rectangle");
constexpr bool longerMenusFitAColumn() {
    for (const LongerMenu& m : kLongerMenus)
        if (m.menu.count > kMaxItems) return false;
    return true;
}
static_assert(longerMenusFitAColumn(), "every menu with its extra items fits a column");

// The line of the menu help box's title, at the panel's foot.
int menuHelpLine() {
    return anchoredY(20);
}

// A menu's extra items show where the longer menu, its last shadow included, ends above
// the menu help box's title: the Edit menu's from 32 lines on, the Find menu's from 26.
// (At 80 x 25 the Edit menu's own last shadow lies on that title, as it always did.)
bool extrasFit(const LongerMenu& m) {
    return menuTop(m.title) + 2 * m.menu.count - 1 < menuHelpLine();
}

constexpr auto kMenuHelpTitle = "│Menu help│"_cp;
// The last blank of the key line wraps to column 1 of the next line, before "◄─┘".
constexpr auto kMenuHelpKeys = "  ↑ Up ↓ Down  "_cp;
constexpr auto kMenuHelpSelect = " ◄─┘ Select  "_cp;
constexpr auto kMenuHelpFooter = " ────────────  ESC cancels"_cp;
constexpr auto kLeftMarker = "►"_cp;
constexpr auto kRightMarker = "◄"_cp;

// A column of labels, one every other line from `top`.
struct LabelColumn {
    std::string_view labels[kMaxItems];
    int top = 0;
    constexpr int line(int i) const { return top + 2 * i; }
};

void drawPlain(const LabelColumn& c, int i) {
    setAttribute(statusColours());
    moveTo(2, c.line(i));
    writeText(c.labels[i]);
}

// The markers replace the label's box edges.
void drawSelected(const LabelColumn& c, int i) {
    const int y = c.line(i);
    setAttribute(highlightColours());
    moveTo(2, y);
    writeText(c.labels[i]);
    moveTo(2, y);
    writeText(kLeftMarker);
    moveTo(kMenuLabelLength + 1, y);
    writeText(kRightMarker);
}

void drawLabel(const void* owner, int entry, int, bool highlighted) {
    const auto& column = *static_cast<const LabelColumn*>(owner);
    if (highlighted)
        drawSelected(column, entry);
    else
        drawPlain(column, entry);
}

// Every label is in view, so the column never scrolls.
void noScroll(const void*, int) {}

// Down and Up move the highlight one label on, wrapping at either end.
SelectionList wrappingList(int count) {
    return {count, 0, 0, count, true};
}

// The box at the panel's foot listing the keys the menus take; column 1 of its title
// line and the end of its last line keep what the panel had there.
void drawMenuHelp() {
    setAttribute(highlightColours());
    moveTo(2, menuHelpLine());
    writeText(kMenuHelpTitle);
    setAttribute(shadowColours());
    writeText(titleShadow());
    setAttribute(panelColours());
    writeText(kMenuHelpKeys);
    writeText(kMenuHelpSelect);
    writeText(kMenuHelpFooter);
}

// The label a click at a screen cell falls on, or -1.
int labelAt(const LabelColumn& c, int count, MousePosition cell) {
    if (cell.x < panelWindow().left + 1 || cell.x > panelWindow().left + kMenuLabelLength)
        return -1;
    for (int i = 0; i < count; ++i)
        if (cell.y == panelWindow().top - 1 + c.line(i)) return i;
    return -1;
}

LabelColumn titleBar() {
    LabelColumn bar;
    bar.top = kFirstTitleLine;
    for (int k = 0; k < kMenuTitleCount; ++k)
        bar.labels[k] = menuTitle(k);
    return bar;
}

// A click on a label selects it and counts as Enter; a click elsewhere is passed over.
bool clickSelects(SelectionList& list, const SelectionView& view, const LabelColumn& c) {
    const int i = labelAt(c, list.count, mousePosition);
    if (i < 0) return false;
    selectEntry(list, view, i);
    return true;
}

// The items of title k's menu on the present screen: the Edit and Find menus have their
// extra items where they fit.
Menu menuOf(int k) {
    for (const LongerMenu& m : kLongerMenus)
        if (m.title == k && extrasFit(m)) return m.menu;
    return kMenus[k];
}

// Draws the items of a pull-down menu, the first on panel line `top`, with `selected`
// highlighted.
void drawSubmenu(const Menu& m, LabelColumn& column, int selected) {
    moveTo(1, column.top);
    // The blank left of each item in the panel's colours, however the bar was left.
    setAttribute(panelColours());
    for (int i = 0; i < m.count; ++i) {
        column.labels[i] = {m.items[i].label.data(), m.items[i].label.size()};
        setBackground(colourScheme.panelBackground);
        writeChar(' ');
        setAttribute(statusColours());
        writeText(column.labels[i]);
        setAttribute(shadowColours());
        writeText(titleShadow()); // wraps: the next item starts two lines lower
    }
    drawSelected(column, selected);
}

// What a pull-down menu covers of the panel, down to the line it saves to at least.
ScreenRect underSubmenu(const Menu& m, int top) {
    return {panelLeft(), top, screenWidth(), std::max(kLastMenuLine, top + 2 * m.count - 1)};
}

// Runs title k's pull-down menu. Returns with lastKey the chosen item's KeyCode and the
// side panel redrawn, or with lastKey Esc and only the screen under the menu put back.
// A click on a menu item chooses it; a click anywhere else is passed over. A new layout
// keeps the item chosen, where the menu still has it.
void openSubmenu(int k) {
    Menu m = menuOf(k);
    LabelColumn column;
    column.top = menuTop(k);
    ScreenImage under = saveRect(underSubmenu(m, column.top));
    drawSubmenu(m, column, 0);
    SelectionList list = wrappingList(m.count);
    const SelectionView view{drawLabel, noScroll, &column};
    auto redraw = [&](BoxStep step) {
        if (step == BoxStep::Keep) return restoreRect(under);
        if (step == BoxStep::Place) {
            m = menuOf(k);
            list.count = list.visible = m.count;
            list.selected = list.at = std::min(list.selected, m.count - 1);
            under = saveRect(underSubmenu(m, column.top));
        }
        setWindow(panelWindow());
        drawSubmenu(m, column, list.selected);
    };
    const OpenBox box(redraw);
    const KeyCode ended = runModal({helpPage::Menus, true, true}, [&](KeyCode k) {
        if (k == key::MouseClick) return clickSelects(list, view, column);
        moveSelection(list, view, k);
        return false;
    });
    restoreRect(under);
    if (ended != key::Esc) {
        lastKey = m.items[list.selected].key;
        drawSidePanel();
    }
}

} // namespace

int menuTitleAt(MousePosition cell) {
    return labelAt(titleBar(), kMenuTitleCount, cell);
}

void openMenu() {
    openMenuAt(-1);
}

void openMenuAt(int title) {
    setWindow(panelWindow());
    const LabelColumn bar = titleBar();
    drawSelected(bar, 0);
    drawMenuHelp();
    SelectionList list = wrappingList(kMenuTitleCount);
    const SelectionView view{drawLabel, noScroll, &bar};
    auto redraw = [&](BoxStep step) {
        if (step == BoxStep::Keep) return;
        setWindow(panelWindow());
        drawSelected(bar, list.selected);
        drawMenuHelp();
    };
    const OpenBox box(redraw);
    // Pulls down the selected title's menu: true when an item was chosen (the side
    // panel is then already redrawn), false when its menu was left with Esc.
    const auto pullDown = [&] {
        openSubmenu(list.selected);
        if (lastKey != key::Esc) return true;
        lastKey = 0;
        return false;
    };
    if (title >= 0 && title < kMenuTitleCount) {
        selectEntry(list, view, title);
        if (pullDown()) return;
    }
    const KeyCode ended = runModal({helpPage::Menus, false, true}, [&](KeyCode k) {
        if (k == key::MouseClick) return clickSelects(list, view, bar) && pullDown();
        if (moveSelection(list, view, k) || k != key::Enter) return false;
        return pullDown();
    });
    if (ended == key::Esc) drawSidePanel(); // lastKey stays Esc, which the loop acts on
}
