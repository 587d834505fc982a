#pragma once
// The pages of QLW.HLP by the place that shows them, and the table that ties each
// number to its page: the title a page's source opens with (a test reads the sources).

#include <cstddef>
#include <iterator>

namespace helpPage {
inline constexpr int Chart = 0;
inline constexpr int EditingKeys = 1; // reached only by paging
inline constexpr int OtherKeys = 2;   // reached only by paging
inline constexpr int SymbolKeys = 3;
inline constexpr int Menus = 4;
inline constexpr int Load = 5;
inline constexpr int SaveAs = 6;
inline constexpr int Merge = 7;
inline constexpr int NewPath = 8;
inline constexpr int TextEntry = 9;
inline constexpr int TransferPending = 10;
inline constexpr int InsertDelete = 11;
inline constexpr int Print = 12;
inline constexpr int SetRows = 13;
inline constexpr int Overview = 14;
inline constexpr int Find = 15;
inline constexpr int GoTo = 16;
inline constexpr int SymbolLibrary = 17;
inline constexpr int DefaultBox = 18;
} // namespace helpPage

inline constexpr int kHelpPageCount = 19;

struct HelpPageEntry {
    int page;
    const char* title; // the page's first words, as its source in data/help/ opens
};

inline constexpr HelpPageEntry kHelpPageTable[] = {
    {helpPage::Chart, "Chart keys"},
    {helpPage::EditingKeys, "Editing and file keys"},
    {helpPage::OtherKeys, "Print, find and other keys"},
    {helpPage::SymbolKeys, "Symbol keys"},
    {helpPage::Menus, "Menus"},
    {helpPage::Load, "Load a chart"},
    {helpPage::SaveAs, "Save as"},
    {helpPage::Merge, "Merge a chart"},
    {helpPage::NewPath, "New path"},
    {helpPage::TextEntry, "Typing text"},
    {helpPage::TransferPending, "Copy, move or line waiting"},
    {helpPage::InsertDelete, "Insert or delete"},
    {helpPage::Print, "Print"},
    {helpPage::SetRows, "Set print rows"},
    {helpPage::Overview, "Chart overview"},
    {helpPage::Find, "Find"},
    {helpPage::GoTo, "Go to"},
    {helpPage::SymbolLibrary, "Symbol library"},
    {helpPage::DefaultBox, "Symbol file"},
};

constexpr bool helpPagesInOrder() {
    if (std::size(kHelpPageTable) != kHelpPageCount) return false;
    for (std::size_t i = 0; i < std::size(kHelpPageTable); ++i)
        if (kHelpPageTable[i].page != static_cast<int>(i)) return false;
    return true;
}
static_assert(helpPagesInOrder(), "each help page number has its row, in the file's order");
