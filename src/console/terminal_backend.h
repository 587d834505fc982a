#pragma once
// The backend for a real terminal, through ncursesw. Only cells that changed since the
// last flush are sent, and only when the program waits for or tests for a key.

#include "console/backend.h"

#include <cstdio>
#include <string>
#include <vector>

class TerminalBackend : public ConsoleBackend {
public:
    // Takes over the terminal on in/out (the process's own terminal by default);
    // term names the terminal type, or nullptr for $TERM.
    TerminalBackend(std::FILE* out = stdout, std::FILE* in = stdin, const char* term = nullptr);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    bool ok() const { return screen_ != nullptr; }

    void present(const Console& screen) override;
    KeyCode waitKey() override;
    bool keyWaiting() override;
    void bell() override;
    int displayMode() override { return colours_ ? 3 : 7; }
    void suspend() override;
    void resume() override;

    // Cells sent to the terminal by the last present() and since start.
    int cellsSentLastPresent() const { return lastSent_; }
    long cellsSentTotal() const { return totalSent_; }
    // Cells sent by each present() that reached the terminal, in order.
    const std::vector<int>& presentHistory() const { return history_; }

private:
    int readByte(int timeoutMs);
    bool fits() const;
    void drawCell(int x, int y, const ScreenCell& cell);
    short pairFor(std::uint8_t attribute);
    void showTooSmallNotice();
    void checkSignals();

    struct ScreenImpl* screen_ = nullptr;
    bool utf8_ = false;
    bool colours_ = false;
    int colourCount_ = 8;
    int escDelayMs_ = 50;
    bool shadowValid_ = false;
    bool tooSmall_ = false;
    ScreenCell shadow_[kScreenHeight][kScreenWidth];
    short pairs_[256] = {};
    short nextPair_ = 1;
    std::string pending_;
    const Console* last_ = nullptr;
    int lastSent_ = 0;
    long totalSent_ = 0;
    std::vector<int> history_;
};
