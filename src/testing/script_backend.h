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
    // A mouse event (key::MouseClick, key::WheelUp, key::WheelDown) at a screen cell.
    void queueMouse(KeyCode k, int x, int y) {
        keys_.push_back(k);
        positions_.push_back({x, y});
    }
    std::size_t pending() const { return keys_.size(); }
    void clear() {
        keys_.clear();
        positions_.clear();
    }

    void present(const Console& screen) override;
    KeyCode waitKey() override;
    bool keyWaiting() override { return !keys_.empty(); }
    void bell() override { ++bells; }
    int displayMode() override { return mode; }
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }

    int mode = 3;
    int presents = 0;
    int bells = 0;
    int suspends = 0;
    int resumes = 0;
    int keysRead = 0;
    // Called each time the program waits for a key, before the key is taken.
    std::function<void()> beforeEachKey;
    // The bottom line as it stood each time the program waited for a key.
    std::vector<std::string> bottomLines;

  private:
    std::deque<KeyCode> keys_;
    std::deque<MousePosition> positions_; // one for each mouse event in keys_
};
