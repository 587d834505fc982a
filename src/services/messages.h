#pragma once
// The numbered messages of the bottom line.

#include <string>

// The highest message number; numbers without a message have none (messageText "").
inline constexpr int kMessageCount = 33;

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
inline constexpr int EarlierChanges = 21; // names its time and the file
inline constexpr int SymbolInTheWay = 22;
inline constexpr int JoinByConnectors = 23; // a question: askOnBottomLine
inline constexpr int EarlierSessions = 24;  // the newest's time, the files: "3 in PLAN.SAV, .SA1"
inline constexpr int NoRecoveryName = 25;   // names the recovery file
inline constexpr int OpenElsewhere = 26;    // names the chart and its process id
inline constexpr int AutosaveFailed = 27;   // a note: the recovery file and the reason
inline constexpr int AutosaveWorks = 28;    // a note: the recovery file
inline constexpr int NoFreeSide = 29;       // names the cell
inline constexpr int SettingSkipped = 30;   // names "LINE of FILE"
inline constexpr int NewChart = 31;         // names the chart
inline constexpr int LineNotKept = 32;      // names the line: "A3 to C3"
inline constexpr int LineWouldJoin = 33;    // names the line: "B1 to B2"
} // namespace msg

// The text of message n (1 to kMessageCount), or "" where there is none.
const char* messageText(int n);
// Shows message n on the bottom line, waits for a key (which is consumed: lastKey is
// 0 afterwards) and puts the status line back.
void showMessage(int n);
// Shows message n with name in the place of its "%s" (bytes outside 32..126 as '?'), a
// number in the place of its "%d", as showMessage where the suffix fits the line. Where
// it does not, the message asks for no key and takes none: it is a note (bottom_note.h),
// which stays until the next key, and that key then does what it does.
void showMessageNaming(int n, const std::string& name);
void showMessageNaming(int n, const std::string& name, long number);
// With two names, for the first "%s" and the second.
void showMessageNaming(int n, const std::string& first, const std::string& second);
// The same as a note that takes no key (bottom_note.h).
void showNoteNaming(int n, const std::string& first, const std::string& second = "");
// Shows message n, a question, on the bottom line and waits for Y or N (either case) or
// Esc, which counts as N; every other key is passed over. True for Y. The answer is
// consumed (lastKey is 0 afterwards) and the status line put back.
bool askOnBottomLine(int n);
