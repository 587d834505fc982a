// decodeKey: any bytes as terminal input, split by a pause anywhere. Every answer
// consumes bytes it was given, a pause never leaves a sequence waiting, a decoded key
// stays the same whatever follows it, and the rest of a cut sequence is never a key.
//
// Input: a byte giving where the pause falls, then the bytes.

#include "console/key_decoder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void broken(const char* what, const std::string& bytes) {
    std::fprintf(stderr, "decodeKey: %s (%zu bytes)\n", what, bytes.size());
    std::abort();
}

bool same(const DecodedKey& a, const DecodedKey& b) {
    return a.kind == b.kind && a.key == b.key && a.length == b.length && a.cut == b.cut;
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
        after = d.cut;
        bytes.erase(0, d.length);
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
    return 0;
}
