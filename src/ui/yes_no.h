#pragma once
// A dialog's question that only Y, N and Esc answer, in either case, with no help page
// and no default.

#include "console/keys.h"

inline bool isYes(KeyCode k) {
    return k == 'Y' || k == 'y';
}
inline bool isNo(KeyCode k) {
    return k == 'N' || k == 'n';
}

// Shows dialog n and waits for the answer: the key, Esc included. The side panel is left
// to the caller, which redraws it when the answer has been acted on.
KeyCode askYesOrNo(int dialog);
