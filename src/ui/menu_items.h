#pragma once
// The items of the five pull-down menus, as data: each a label and the key it hands
// back to the command loop. The key map checks at compile time that it acts on each.

#include "console/cp437.h"
#include "console/keys.h"
#include "ui/side_panel.h"

#include <array>
#include <cstddef>

inline constexpr int kMenuLabelLength = 11;

struct MenuItem {
    std::array<char, kMenuLabelLength> label; // CP437, box edges included
    KeyCode key;                              // handed back when the item is chosen
};

namespace menu_detail {
// An item's label must be exactly 11 characters; any other length stops the build.
template <std::size_t N> consteval MenuItem item(const cp437::Text<N>& label, KeyCode key) {
    if (label.size != kMenuLabelLength) throw "a menu label is 11 characters";
    MenuItem out{{}, key};
    for (int i = 0; i < kMenuLabelLength; ++i)
        out.label[i] = label.bytes[i];
    return out;
}

inline constexpr MenuItem kFileItems[] = {
    item("│   Load  │"_cp, key::F3), item("│   Save  │"_cp, key::F2),
    item("│ Save as │"_cp, key::F5), item("│ New file│"_cp, key::F4),
    item("│  Merge  │"_cp, key::F7), item("│ New path│"_cp, key::F6),
    item("│   DOS   │"_cp, key::F8), item("│   Exit  │"_cp, key::AltX),
};
inline constexpr MenuItem kEditItems[] = {
    item("│   Text  │"_cp, key::AltT), item("│   Move  │"_cp, key::AltM),
    item("│   Copy  │"_cp, key::AltC), item("│  Clear  │"_cp, key::Del),
    item("│  Insert │"_cp, key::AltI), item("│  Delete │"_cp, key::AltD),
};
// Listed after the Edit menu's items where the window has the lines for them.
inline constexpr MenuItem kEditExtraItems[] = {
    item("│   Undo  │"_cp, key::AltU),
    item("│   Redo  │"_cp, key::AltE),
    item("│   Line  │"_cp, key::AltJ),
};
inline constexpr MenuItem kPrintItems[] = {
    item("│  Print  │"_cp, key::AltP),
    item("│Set rows │"_cp, key::AltS),
    item("│  View   │"_cp, key::AltV),
    item("│ Advance │"_cp, key::AltA),
};
inline constexpr MenuItem kFindItems[] = {
    item("│   Find  │"_cp, key::AltF),
    item("│  Repeat │"_cp, key::AltR),
    item("│  Go to  │"_cp, key::AltG),
};
// Shown after the Find menu's own items where the window has room for them.
inline constexpr MenuItem kFindExtraItems[] = {
    item("│ Problems│"_cp, key::AltW),
};
inline constexpr MenuItem kSymbolsItems[] = {
    item("│   Load  │"_cp, key::F9),
    item("│ Default │"_cp, key::AltL),
    item("│   Keys  │"_cp, key::AltK),
};

struct Menu {
    const MenuItem* items;
    int count;
};

template <std::size_t N> constexpr Menu menu(const MenuItem (&items)[N]) {
    return {items, static_cast<int>(N)};
}

inline constexpr int kEditTitle = 1;
inline constexpr int kFindTitle = 3;

// In the order of the titles on the bar.
inline constexpr Menu kMenus[kMenuTitleCount] = {
    menu(kFileItems), menu(kEditItems), menu(kPrintItems), menu(kFindItems), menu(kSymbolsItems),
};

} // namespace menu_detail
