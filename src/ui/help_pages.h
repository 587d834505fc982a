#pragma once
// The pages of QLW.HLP by the place that shows them.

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
