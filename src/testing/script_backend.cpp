/*
 * Plays a scripted queue of keys to the program. Pauses and busy spells stand in the same queue as
 * marks, with their lengths in side queues; a mark and its length are removed together, so the
 * front length belongs to the first mark of its kind.
 */
#include "testing/script_backend.h"

#include "console/screen.h"

long long ScriptBackend::now = 0;

void ScriptBackend::passPauses() {
    passBusy();
    // Busy marks may stand on either side of a pause, so they are passed again after each one.
    while (!keys_.empty() && keys_.front() == kPause) {
        now += pauses_.front();
        pauses_.pop_front();
        keys_.pop_front();
        passBusy();
    }
}

// A wait for a key ends the program's being busy: the key comes then.
void ScriptBackend::passBusy() {
    while (!keys_.empty() && keys_.front() == kBusy) {
        busyLooks_.pop_front();
        keys_.pop_front();
    }
}

bool ScriptBackend::keyWaiting() {
    if (!keys_.empty() && keys_.front() == kBusy) {
        // With queueBusy(2) two looks answer false, the second removing the mark, and the third
        // sees the key.
        if (--busyLooks_.front() <= 0) {
            busyLooks_.pop_front();
            keys_.pop_front();
        }
        return false;
    }
    return !keys_.empty() && keys_.front() != kPause;
}

bool ScriptBackend::waitKeyFor(int ms) {
    if (ms == 0 && !keys_.empty() && keys_.front() == kBusy) return keyWaiting();
    passBusy();
    // An empty queue also answers true, so that the caller goes on to waitKey, which raises
    // InputEnded.
    if (keys_.empty() || keys_.front() != kPause) return true;
    // A reference, so the rest of the pause stays queued: a pause of 500 waited on for 200 leaves
    // 300 and moves the clock by 200.
    int& left = pauses_.front();
    if (left > ms) {
        left -= ms;
        now += ms;
        return false;
    }
    now += left;
    pauses_.pop_front();
    keys_.pop_front();
    return keys_.empty() || keys_.front() != kPause;
}

KeyCode ScriptBackend::waitKey() {
    passPauses();
    // Runs before the queue is tested, so the hook can still queue a key when none is left.
    if (beforeEachKey) beforeEachKey();
    if (keys_.empty()) throw InputEnded{InputEnded::KeysRanOut, 0};
    const KeyCode k = keys_.front();
    keys_.pop_front();
    if (key::isMouse(k) && !positions_.empty()) {
        mousePosition = positions_.front();
        positions_.pop_front();
    }
    if (k == key::Resize && !sizes_.empty()) {
        window = sizes_.front();
        sizes_.pop_front();
    }
    ++keysRead;
    return k;
}

void ScriptBackend::present(const Console& screen) {
    ++presents;
    std::string line;
    for (int x = 0; x < screen.width; ++x)
        line += static_cast<char>(screen.cells[screen.height - 1][x].ch);
    bottomLines.push_back(line);
}
