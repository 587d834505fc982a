#pragma once
// Where the screen is shown and where keys come from. The program sees only the
// console; a backend mirrors the console to a terminal, or feeds keys from a test.

#include "console/keys.h"
#include "console/screen_size.h"

// The console's buffer, which a backend only reads; the console itself is built on the
// backend (console/screen.h).
struct Console;

// The one exception that leaves the program: raised by a backend's waitKey when no
// more keys will come, and by Exit; start-up's top ends the run on it.
struct InputEnded {
    enum Reason {
        Exit,         // the user chose Exit
        KeysRanOut,   // a test's queued keys are used up
        Leave,        // Alt+X from the small-window notice with nothing unsaved
        LeaveUnsaved, // Alt+X twice from the notice although changes are unsaved
        Signal,       // a signal that ends the process arrived
        HangUp,       // the terminal is gone: its input ended or failed
    };
    Reason reason = KeysRanOut;
    int signal = 0;
};

struct WindowSize {
    int columns = kScreenWidth, lines = kScreenHeight;
};

class ConsoleBackend {
  public:
    virtual ~ConsoleBackend() = default;
    // Shows the console's cells that changed since the last call, and the cursor.
    virtual void present(const Console& screen) = 0;
    // Before the program waits for a key: a backend that can tell a key is already
    // waiting may leave the screen for later, so that a burst of keys (typed ahead, a
    // held key) is drawn once, after its last key.
    virtual void presentBeforeKey(const Console& screen) { present(screen); }
    // Waits for a key; raises InputEnded when none will come.
    virtual KeyCode waitKey() = 0;
    // Tells, without waiting, whether a key is waiting.
    virtual bool keyWaiting() = 0;
    // Waits up to ms milliseconds for a key, which is not taken, showing the screen as
    // it was last presented, changes since included; false when the time ran out first.
    // Raises InputEnded as waitKey does. A backend that cannot wait for a time leaves
    // the waiting to waitKey.
    virtual bool waitKeyFor(int ms) {
        (void)ms;
        return true;
    }
    virtual void bell() {}
    // The size of the window the screen is shown in.
    virtual WindowSize windowSize() { return {}; }
    // 7 for a display without colours, else 3.
    virtual int displayMode() = 0;
    // Gives the terminal back, in its normal modes and cleared, to a child program, and
    // takes it again afterwards, showing the whole screen anew.
    virtual void suspend() {}
    virtual void resume() {}
    // Stops the program for the shell it was started from (Ctrl+Z), giving the terminal
    // back meanwhile; does nothing where nothing could continue it.
    virtual void stopProgram() {}
};

void setConsoleBackend(ConsoleBackend* backend);
ConsoleBackend& consoleBackend();

// The program tells the console whether it holds changes not yet saved, so that a
// backend that cannot show the screen knows whether leaving would lose work.
void setUnsavedChangesProbe(bool (*probe)());
bool hasUnsavedChanges();
