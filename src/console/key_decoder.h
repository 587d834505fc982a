#pragma once
// Turns the bytes a terminal sends for a key press into a KeyCode. Pure: the terminal
// backend feeds it what it has read, tests feed it tables of real sequences. Control
// sequences are read as ECMA-48 lays them out (CSI: ESC [, parameter bytes, intermediate
// bytes, a final byte; SS3: ESC O and a letter), typed characters as UTF-8.

#include "console/keys.h"

#include <cstddef>
#include <string_view>

// A CSI or SS3 sequence that the pause after Esc cut short: over a slow link its rest
// can still arrive, and must not be taken for keys of its own.
enum class CutSequence { None, Csi, Ss3 };

struct DecodedKey {
    enum Kind { Key, Skip, NeedMore } kind = NeedMore;
    KeyCode key = 0;
    std::size_t length = 0;              // bytes consumed (Key and Skip)
    CutSequence cut = CutSequence::None; // the sequence still waiting for its rest
    int x = 0, y = 0;                    // a mouse event's screen cell, 1-based
};

// Decodes the key at the start of bytes. With more == true further bytes of an
// unfinished sequence may still arrive, so an incomplete prefix asks for more; with
// more == false (the short pause after Esc has passed) it is decoded as it stands: an
// unfinished CSI prefix is dropped, a lone ESC O stays Alt+O, and either reports the
// cut. After such a cut, bytes that continue the sequence are dropped, and anything
// else ends the wait and is decoded as usual. Mouse reports (SGR ESC [ < b;x;y M and
// the older ESC [ M b x y) give a click of the left button and the wheel as mouse
// keys with their cell; every other mouse report is skipped.
DecodedKey decodeKey(std::string_view bytes, bool more, CutSequence after = CutSequence::None);
