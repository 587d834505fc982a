#pragma once
// The numbered messages of the bottom line.

#include <string>

inline constexpr int kMessageCount = 23;

// Message numbers by what they say.
namespace msg {
inline constexpr int CheckPrinter = 1;
inline constexpr int DriveNotReady = 2;
inline constexpr int LastColumnLost = 3;
inline constexpr int LastRowLost = 4;
inline constexpr int CannotSave = 5;
inline constexpr int CannotAccessFile = 6;
inline constexpr int CannotAccessCharts = 7;
inline constexpr int OnlyEmptyCells = 8;
inline constexpr int NoRoomForCells = 9;
inline constexpr int NoPrinterPort = 10;
inline constexpr int NoConfiguration = 11;
inline constexpr int NoHelpFile = 12;
inline constexpr int NoMatch = 13;
inline constexpr int NoShell = 14;
inline constexpr int NoSymbolFile = 15;
inline constexpr int WriteProtected = 16;
inline constexpr int GeneralFailure = 17;
inline constexpr int ReadError = 18;
inline constexpr int NameExists = 19;
inline constexpr int InvalidDirectory = 20;
inline constexpr int EarlierChanges = 21; // names a file: shown with showMessageNaming
inline constexpr int SymbolInTheWay = 22;
inline constexpr int NoWayForLine = 23;
} // namespace msg

// The text of message n (1 to 21).
const char* messageText(int n);
// Shows message n on the bottom line, waits for a key (which is consumed: lastKey is
// 0 afterwards) and puts the status line back.
void showMessage(int n);
// Shows message n with name in the place of its "%s" (bytes outside 32..126 as '?'),
// and the suffix only where it fits the line; otherwise as showMessage.
void showMessageNaming(int n, const std::string& name);
