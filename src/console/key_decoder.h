#pragma once
// Turns the bytes a terminal sends for a key press into a KeyCode. Pure: the terminal
// backend feeds it what it has read, tests feed it tables of real sequences.

#include "console/keys.h"

#include <cstddef>
#include <string_view>

struct DecodedKey {
    enum Kind { Key, Skip, NeedMore } kind = NeedMore;
    KeyCode key = 0;
    std::size_t length = 0; // bytes consumed (Key and Skip)
};

// Decodes the key at the start of bytes. With more == true further bytes of an
// unfinished sequence may still arrive, so an incomplete prefix asks for more; with
// more == false (the short pause after Esc has passed) it is decoded as it stands.
DecodedKey decodeKey(std::string_view bytes, bool more);
