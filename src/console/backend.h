#pragma once
// Where the screen is shown and where keys come from. The program sees only the
// console; a backend mirrors the console to a terminal, or feeds keys from a test.

#include "console/keys.h"
#include "console/screen.h"

class ConsoleBackend {
public:
    virtual ~ConsoleBackend() = default;
    // Shows the console's cells that changed since the last call, and the cursor.
    virtual void present(const Console& screen) = 0;
    // Waits for a key.
    virtual KeyCode waitKey() = 0;
    // Tells, without waiting, whether a key is waiting.
    virtual bool keyWaiting() = 0;
    virtual void bell() {}
    // 7 for a display without colours, else 3.
    virtual int displayMode() = 0;
    // Gives the terminal back to a child program and takes it again afterwards.
    virtual void suspend() {}
    virtual void resume() {}
};

void setConsoleBackend(ConsoleBackend* backend);
ConsoleBackend& consoleBackend();
