#pragma once
// The numbered messages of the bottom line.

inline constexpr int kMessageCount = 20;
// The text of message n (1 to 20).
const char* messageText(int n);
// Shows message n on the bottom line, waits for a key (which is consumed: lastKey is
// 0 afterwards) and puts the status line back.
void showMessage(int n);
