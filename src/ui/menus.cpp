#include "ui/menus.h"

#include "console/cp437.h"
#include "console/screen.h"
#include "shell/services/colour_scheme.h"
#include "shell/services/key_input.h"
#include "ui/help_pages.h"
#include "ui/help_viewer.h"
#include "ui/menu_items.h"
#include "ui/side_panel.h"

#include <cstddef>
#include <string_view>

namespace {
using namespace menu_detail;

constexpr ScreenRect kPanelWindow{kPanelLeft, 1, kScreenWidth, kScreenHeight};
constexpr int kFirstTitleLine = 5;
// A pull-down menu reaches at most this line; the rectangle down to it is saved.
constexpr int kLastMenuLine = 22;
constexpr int kMaxItems = 8;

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

constexpr auto kMenuHelpTitle = "│Menu help│"_cp;
// The last blank of the key line wraps to column 1 of the next line, before "◄─┘".
constexpr auto kMenuHelpKeys = "  ↑ Up ↓ Down  "_cp;
constexpr auto kMenuHelpSelect = " ◄─┘ Select  "_cp;
constexpr auto kMenuHelpFooter = " ────────────  ESC cancels"_cp;
constexpr auto kLeftMarker = "►"_cp;
constexpr auto kRightMarker = "◄"_cp;

// A column of labels, one every other line from `top`, with one of them highlighted.
struct Selection {
    std::string_view labels[kMaxItems];
    int count = 0;
    int top = 0;
    int selected = 0;
    constexpr int line(int i) const { return top + 2 * i; }
};

void drawPlain(const Selection& s, int i) {
    setAttribute(statusColours());
    moveTo(2, s.line(i));
    writeText(s.labels[i]);
}

// The markers replace the label's box edges.
void drawSelected(const Selection& s, int i) {
    const int y = s.line(i);
    setAttribute(highlightColours());
    moveTo(2, y);
    writeText(s.labels[i]);
    moveTo(2, y);
    writeText(kLeftMarker);
    moveTo(kMenuLabelLength + 1, y);
    writeText(kRightMarker);
}

void select(Selection& s, int i) {
    drawPlain(s, s.selected);
    s.selected = i;
    drawSelected(s, s.selected);
}

// The label a click at a screen cell falls on, or -1.
int labelAt(const Selection& s, MousePosition cell) {
    if (cell.x < kPanelWindow.left + 1 || cell.x > kPanelWindow.left + kMenuLabelLength) return -1;
    for (int i = 0; i < s.count; ++i)
        if (cell.y == kPanelWindow.top - 1 + s.line(i)) return i;
    return -1;
}

Selection titleBar() {
    Selection bar;
    bar.count = kMenuTitleCount;
    bar.top = kFirstTitleLine;
    for (int k = 0; k < kMenuTitleCount; ++k)
        bar.labels[k] = menuTitle(k);
    return bar;
}

// Down and Up move the highlight one label on, wrapping at either end.
void step(Selection& s, KeyCode k) {
    drawPlain(s, s.selected);
    s.selected = (s.selected + (k == key::Down ? 1 : s.count - 1)) % s.count;
    drawSelected(s, s.selected);
}

// The box at the panel's foot listing the keys the menus take; column 1 of its title
// line and the end of its last line keep what the panel had there.
void drawMenuHelp() {
    setAttribute(highlightColours());
    moveTo(2, 20);
    writeText(kMenuHelpTitle);
    setAttribute(shadowColours());
    writeText(titleShadow());
    setAttribute(panelColours());
    writeText(kMenuHelpKeys);
    writeText(kMenuHelpSelect);
    writeText(kMenuHelpFooter);
}

} // namespace

void openSubmenu(const MenuItem* items, int count, int top) {
    if (count < 1 || count > kMaxItems) {
        lastKey = key::Esc; // nothing to choose from
        return;
    }
    const ScreenImage under = saveRect({kPanelLeft, top, kScreenWidth, kLastMenuLine});
    Selection s;
    s.count = count;
    s.top = top;
    moveTo(1, top);
    for (int i = 0; i < count; ++i) {
        s.labels[i] = {items[i].label.data(), items[i].label.size()};
        setBackground(colourScheme.panelBackground);
        writeChar(' ');
        setAttribute(statusColours());
        writeText(s.labels[i]);
        setAttribute(shadowColours());
        writeText(titleShadow()); // wraps: the next item starts two lines lower
    }
    drawSelected(s, 0);
    for (;;) {
        switch (readKeyOrMouse()) {
        case key::Down:
        case key::Up:
            step(s, lastKey);
            break;
        case key::MouseClick: {
            const int i = labelAt(s, mousePosition);
            if (i < 0) break;
            select(s, i);
            [[fallthrough]];
        }
        case key::Enter:
            lastKey = items[s.selected].key;
            restoreRect(under);
            drawSidePanel();
            return;
        case key::F1:
            showHelpInPlace(helpPage::Menus);
            break;
        case key::Esc:
            restoreRect(under);
            return;
        default:
            break;
        }
    }
}

int menuTitleAt(MousePosition cell) {
    return labelAt(titleBar(), cell);
}

void openMenu() {
    openMenuAt(-1);
}

void openMenuAt(int title) {
    setWindow(kPanelWindow);
    Selection bar = titleBar();
    drawSelected(bar, 0);
    drawMenuHelp();
    if (title > 0 && title < kMenuTitleCount) select(bar, title);
    for (bool openNow = title >= 0;; openNow = false) {
        switch (openNow ? key::Enter : readKeyOrMouse()) {
        case key::Down:
        case key::Up:
            step(bar, lastKey);
            break;
        case key::MouseClick: {
            const int i = labelAt(bar, mousePosition);
            if (i < 0) break;
            select(bar, i);
            [[fallthrough]];
        }
        case key::Enter: {
            const Menu& m = kMenus[bar.selected];
            openSubmenu(m.items, m.count, menuTop(bar.selected));
            if (lastKey != key::Esc) return; // the side panel is already redrawn
            lastKey = 0;
            break;
        }
        case key::F1:
            showHelpInPlace(helpPage::Menus);
            break;
        case key::Esc:
            drawSidePanel(); // lastKey stays Esc, which the loop acts on as in the chart
            return;
        default:
            break;
        }
    }
}
