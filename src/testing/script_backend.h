#pragma once
// The backend for tests: keys come from a queue, nothing is shown. When the queue
// runs dry it raises InputEnded, so the program's run ends and control returns to the test.

#include "console/backend.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class ScriptBackend : public ConsoleBackend {
  public:
    void queue(std::initializer_list<KeyCode> keys) { keys_.insert(keys_.end(), keys); }
    void queue(KeyCode k) { keys_.push_back(k); }
    void queueText(const char* text) {
        while (*text)
            keys_.push_back(static_cast<unsigned char>(*text++));
    }
    // A pause of ms milliseconds on the script's clock (osMilliseconds in tests) before
    // the next key: the program sees no key waiting meanwhile.
    void queuePause(int ms) {
        keys_.push_back(kPause);
        pauses_.push_back(ms);
    }
    // The next key comes while the program is busy: only after it has looked `looks`
    // times whether a key waits (keyWaiting, or a wait of no time) without waiting for
    // one; a wait for a key takes it at once.
    void queueBusy(int looks) {
        keys_.push_back(kBusy);
        busyLooks_.push_back(looks);
    }
    // A mouse event (key::MouseClick, key::WheelUp, key::WheelDown) at a screen cell.
    void queueMouse(KeyCode k, int x, int y) {
        keys_.push_back(k);
        positions_.push_back({x, y});
    }
    // The window takes a new size when the program reaches this point of the script.
    void queueResize(int columns, int lines) {
        keys_.push_back(key::Resize);
        sizes_.push_back({columns, lines});
    }
    std::size_t pending() const { return keys_.size(); }
    void clear() {
        keys_.clear();
        pauses_.clear();
        busyLooks_.clear();
        positions_.clear();
        sizes_.clear();
    }

    void present(const Console& screen) override;
    KeyCode waitKey() override;
    bool keyWaiting() override;
    bool waitKeyFor(int ms) override;
    void bell() override { ++bells; }
    int displayMode() override { return mode; }
    WindowSize windowSize() override { return window; }
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }

    int mode = 3;
    WindowSize window; // 80 x 25 unless a test sets it
    int presents = 0;
    int bells = 0;
    int suspends = 0;
    int resumes = 0;
    int keysRead = 0;
    // Called each time the program waits for a key, before the key is taken.
    std::function<void()> beforeEachKey;
    // The bottom line as it stood each time the program waited for a key.
    std::vector<std::string> bottomLines;

    // The script's clock, in milliseconds; pauses move it on.
    static long long now;
    static long long clock() { return now; }

  private:
    static constexpr KeyCode kPause = 0xFFFF; // no key has these codes
    static constexpr KeyCode kBusy = 0xFFFE;
    void passPauses();
    void passBusy();
    std::deque<KeyCode> keys_;
    std::deque<int> pauses_;
    std::deque<int> busyLooks_;
    std::deque<MousePosition> positions_; // one for each mouse event in keys_
    std::deque<WindowSize> sizes_;        // one for each resize in keys_
};
