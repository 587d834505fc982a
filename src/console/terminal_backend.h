#pragma once
// The backend for a real terminal, through ncursesw. Only cells that changed since the
// last flush are sent, and only when the program waits for or tests for a key. It keeps
// a shadow screen of what the terminal shows and sends the difference by the cheapest
// of its ways there (cell by cell, from a cleared screen, after a scroll); until a
// present draws the whole screen again, the shadow is taken to be right.

#include "console/backend.h"
#include "console/key_decoder.h"
#include "console/screen.h"
#include "console/terminal_output.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// Changed cells sent to the terminal, and the bytes that drew them.
struct OutputTally {
    long cells = 0;
    long bytes = 0;
};

// How the backend stops the program and learns that it was continued; the process's
// signals are not the console's business, so the program passes these in.
struct StopControl {
    bool (*stopAsked)() = nullptr; // a stop signal arrived (and is taken)
    bool (*continued)() = nullptr; // the process was continued (and that is taken)
    bool (*canStop)() = nullptr;   // a job-control shell could continue the program
    void (*stopNow)() = nullptr;   // stops the process; returns once it is continued
};

class TerminalBackend : public ConsoleBackend {
  public:
    // Takes over the terminal on in/out (the process's own terminal by default);
    // term names the terminal type, or nullptr for $TERM.
    TerminalBackend(std::FILE* out = stdout, std::FILE* in = stdin, const char* term = nullptr);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    bool ok() const { return screen_ != nullptr; }
    // Why the terminal could not be taken over, when ok() is false.
    const char* failure() const { return failure_; }
    // The bytes that give the terminal its normal display back (attributes, cursor,
    // the normal screen), for a moment when nothing else may run.
    const std::string& resetSequence() const { return resetSequence_; }
    // Where the backend learns of a signal that asks the program to end; waitKey then
    // raises InputEnded with that signal.
    void watchSignals(int (*pendingSignal)()) { pendingSignal_ = pendingSignal; }
    void controlStops(const StopControl& stops) { stops_ = stops; }
    // Mouse reports on (the default where the terminal's description has them) or off.
    void useMouse(bool on);

    void present(const Console& screen) override;
    void presentBeforeKey(const Console& screen) override;
    KeyCode waitKey() override;
    bool keyWaiting() override;
    bool waitKeyFor(int ms) override;
    void bell() override;
    int displayMode() override { return colours_ ? 3 : 7; }
    WindowSize windowSize() override;
    void suspend() override;
    void resume() override;
    void stopProgram() override;

    // Where a measuring caller wants the changed cells and the bytes sent counted;
    // nothing is counted while it is null.
    void countSentInto(OutputTally* tally) { tally_ = tally; }

  private:
    // The steps of taking the terminal over: newterm (false, with failure_, where the
    // terminal is unknown or cannot place the cursor), the strings of its description,
    // its input and output modes.
    bool openTerminal(std::FILE* out, std::FILE* in, const char* term);
    void readMouseAndResetStrings();
    void setTerminalModes();
    int readByte(int timeoutMs);
    bool inputEnded();
    void sendRaw(const std::string& bytes);
    void mouseReports(bool on);
    void stopHere();
    void takeTerminalAgain();
    bool decodePending(int firstTimeoutMs);
    CutSequence cutStillExpected() const;
    bool fits() const;
    TerminalPen penFor(std::uint8_t attribute) const;
    // Whether the terminal shows cell a as it shows b: the same, or two blanks of one
    // background (a blank's text colour and weight do not show).
    bool looksAlike(const ScreenCell& a, const ScreenCell& b) const;
    // What the terminal shows, as far as it is known.
    // It is as large as the part of the screen shown, so that the ways to the next
    // screen, each drawn on its own copy, cost no more than that part.
    struct Shown {
        int lines = 0, columns = 0;
        std::vector<ScreenCell> cells;
        std::vector<char> known;
        ScreenCell& cell(int y, int x) { return cells[std::size_t(y * columns + x)]; }
        const ScreenCell& cell(int y, int x) const { return cells[std::size_t(y * columns + x)]; }
        char& isKnown(int y, int x) { return known[std::size_t(y * columns + x)]; }
        char isKnown(int y, int x) const { return known[std::size_t(y * columns + x)]; }
        // Nothing is known of a terminal of this many lines and columns.
        void forget(int lineCount, int columnCount) {
            lines = lineCount;
            columns = columnCount;
            cells.assign(std::size_t(lineCount * columnCount), ScreenCell{});
            known.assign(std::size_t(lineCount * columnCount), 0);
        }
        // What the terminal shows after it scrolled lines top to bottom (from 0) up by
        // n lines, or down for n < 0.
        void scrollLines(int top, int bottom, int n);
    };
    // The cheapest way to the screen into output_, and shown_ as it leaves the terminal;
    // gives the cells it draws.
    long drawCheapest(const Console& screen, bool whole);
    // Draws every cell of screen that shown does not hold; the cheaper of the ways
    // there is what out gets.
    void drawChanges(const Console& screen, TerminalOutput& out, Shown& shown, long& cells) const;
    void drawLine(const Console& screen, int y, TerminalOutput& out, Shown& shown,
                  long& cells) const;
    void fillGapBefore(int x, int y, const Console& screen, TerminalOutput& out) const;
    int eraseRun(const Console& screen, int x, int y, TerminalOutput& out, Shown& shown,
                 long& cells) const;
    void clearFirst(const Console& screen, TerminalOutput& out, Shown& shown) const;
    int scrollFound(const Console& screen) const;
    void startAfresh();
    void releaseTerminal();
    void send();
    void showTooSmallNotice();
    void checkSignals();
    void keyWhileTooSmall(KeyCode k);

    struct ScreenImpl* screen_ = nullptr;
    bool utf8_ = false;
    bool colours_ = false;
    int colourCount_ = 8;
    int escDelayMs_ = 50;
    bool shadowValid_ = false;
    bool tooSmall_ = false;
    bool resized_ = false; // the window changed size; the program is told by a key
    Shown shown_{};
    // The part of the screen the terminal shows: the screen, as far as the window holds it.
    int lines_ = kScreenHeight, columns_ = kScreenWidth;
    TerminalOutput output_;
    std::string glyphs_[256]; // each code's character as the terminal takes it
    int outFd_ = -1;
    int inFd_ = -1;
    std::string mouseOn_, mouseOff_; // from the terminal's description; empty: no mouse
    bool mouseWanted_ = true;
    bool mouseActive_ = false;
    MousePosition readyAt_;
    bool noticeShown_ = false;
    bool leaveAsked_ = false; // Alt+X was pressed once at the notice with unsaved changes
    std::string pending_;     // bytes read but not yet decoded
    KeyCode ready_ = 0;       // a key decoded by keyWaiting, not yet taken
    CutSequence cut_ = CutSequence::None; // a sequence the pause cut, whose rest may come
    std::chrono::steady_clock::time_point cutAt_;
    const Console* last_ = nullptr;
    OutputTally* tally_ = nullptr;
    int (*pendingSignal_)() = nullptr;
    StopControl stops_;
    const char* failure_ = nullptr;
    std::string resetSequence_;
};
