// decodeKey: any bytes as terminal input, split by a pause anywhere. Every answer
// consumes bytes it was given, a pause never leaves a sequence waiting, a decoded key
// stays the same whatever follows it, the rest of a cut sequence is never a key, and
// only a mouse event has a screen cell, one at column and row 1 or beyond.
//
// Input: a byte giving where the pause falls, then the bytes.

#include "console/key_decoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

[[noreturn]] void broken(const char* what, const std::string& bytes) {
    std::fprintf(stderr, "decodeKey: %s (%zu bytes)\n", what, bytes.size());
    std::abort();
}

bool same(const DecodedKey& a, const DecodedKey& b) {
    return a.kind == b.kind && a.key == b.key && a.length == b.length && a.cut == b.cut &&
           a.x == b.x && a.y == b.y;
}

// Decodes as the backend does, a chunk at a time with a pause after each.
void decodeChunk(std::string& bytes, CutSequence& after) {
    while (!bytes.empty()) {
        DecodedKey d = decodeKey(bytes, true, after);
        if (d.kind == DecodedKey::NeedMore) {
            d = decodeKey(bytes, false, after);
            if (d.kind == DecodedKey::NeedMore) broken("still waiting after the pause", bytes);
        } else {
            // Whatever comes after a decided answer cannot change it.
            const DecodedKey longer = decodeKey(bytes + "\x1b[1;5H", true, after);
            if (!same(d, longer)) broken("an answer changed with the bytes after it", bytes);
        }
        if (d.length == 0 || d.length > bytes.size()) broken("consumed a wrong length", bytes);
        if (d.kind == DecodedKey::Key && d.key == 0) broken("a key of code 0", bytes);
        if (d.kind == DecodedKey::Skip && d.key != 0)
            broken("a dropped sequence with a key", bytes);
        if (key::isMouse(d.key) ? d.x < 1 || d.y < 1 : d.x != 0 || d.y != 0)
            broken("a position without a mouse event, or a mouse event off the screen", bytes);
        after = d.cut;
        bytes.erase(0, d.length);
    }
}

// The length of the well-formed CSI or SS3 sequence at the start of b, or 0: ESC [ with
// parameter bytes and a final byte, the Linux console's ESC [ [ A to E, or ESC O with
// digits and a final byte.
std::size_t sequenceLength(const std::string& b) {
    const auto at = [&b](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() < 3 || at(0) != 27 || (at(1) != '[' && at(1) != 'O')) return 0;
    if (at(1) == '[' && at(2) == '[') return b.size() >= 4 && at(3) >= 'A' && at(3) <= 'E' ? 4 : 0;
    std::size_t i = 2;
    while (i < b.size() &&
           (at(1) == '[' ? at(i) >= 0x30 && at(i) <= 0x3F : at(i) >= '0' && at(i) <= '9'))
        ++i;
    return i < b.size() && at(i) >= 0x40 && at(i) <= 0x7E ? i + 1 : 0;
}

// A sequence that a pause splits anywhere gives no key of its own bytes: its start is
// dropped (or stays Alt+O for ESC O), and so is its rest.
void checkEverySplit(const std::string& sequence) {
    for (std::size_t split = 2; split < sequence.size(); ++split) {
        CutSequence after = CutSequence::None;
        std::string first = sequence.substr(0, split), second = sequence.substr(split);
        std::vector<KeyCode> keys;
        for (std::string* chunk : {&first, &second}) {
            while (!chunk->empty()) {
                DecodedKey d = decodeKey(*chunk, true, after);
                if (d.kind == DecodedKey::NeedMore) d = decodeKey(*chunk, false, after);
                if (d.kind == DecodedKey::Key) keys.push_back(d.key);
                after = d.cut;
                chunk->erase(0, d.length ? d.length : 1);
            }
        }
        const bool altO = sequence[1] == 'O' && split == 2;
        if (keys.size() > (altO ? 1u : 0u) || (altO && keys.size() == 1 && keys[0] != 280))
            broken("the rest of a split sequence made a key", sequence);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t pause = all.empty() ? 0 : data[0] % (all.size() + 1);
    CutSequence after = CutSequence::None;
    std::string first = all.substr(0, pause), second = all.substr(pause);
    decodeChunk(first, after);
    decodeChunk(second, after);
    if (const std::size_t n = sequenceLength(all)) checkEverySplit(all.substr(0, n));
    return 0;
}
