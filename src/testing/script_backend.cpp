#include "testing/script_backend.h"

KeyCode ScriptBackend::waitKey() {
    if (beforeEachKey) beforeEachKey();
    if (keys_.empty()) throw InputEnded{InputEnded::KeysRanOut, 0};
    const KeyCode k = keys_.front();
    keys_.pop_front();
    if (key::isMouse(k) && !positions_.empty()) {
        mousePosition = positions_.front();
        positions_.pop_front();
    }
    ++keysRead;
    return k;
}

void ScriptBackend::present(const Console& screen) {
    ++presents;
    std::string line;
    for (const ScreenCell& cell : screen.cells[kScreenHeight - 1])
        line += static_cast<char>(cell.ch);
    bottomLines.push_back(line);
}
