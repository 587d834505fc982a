#pragma once
// A pending Copy, Move or line and the cell it started from.

enum TransferKind { kNoTransfer = 0, kCopy = 1, kMove = 2, kLine = 3 };

struct TransferMode {
    int mode = kNoTransfer;
    int column = 0; // the source cell
    int row = 0;
};

extern TransferMode transferMode;
