#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes a whole byte string the way the terminal backend does once its input has
// paused: every key in it, in order.
std::vector<KeyCode> decodeAll(std::string bytes) {
    std::vector<KeyCode> out;
    while (!bytes.empty()) {
        DecodedKey d = decodeKey(bytes, true);
        if (d.kind == DecodedKey::NeedMore) d = decodeKey(bytes, false);
        if (d.kind == DecodedKey::Key) out.push_back(d.key);
        bytes.erase(0, d.length ? d.length : 1);
    }
    return out;
}

struct Case {
    const char* where;
    std::string bytes;
    KeyCode expected;
};

TEST(KeyDecoder, RealTerminalSequences) {
    const std::vector<Case> cases = {
        // function keys: xterm and tmux (SS3 and CSI), rxvt/putty, the Linux console
        {"xterm F1", "\x1bOP", 315},
        {"xterm F2", "\x1bOQ", 316},
        {"xterm F3", "\x1bOR", 317},
        {"xterm F4", "\x1bOS", 318},
        {"vt220 F1", "\x1b[11~", 315},
        {"vt220 F4", "\x1b[14~", 318},
        {"linux F1", "\x1b[[A", 315},
        {"linux F5", "\x1b[[E", 319},
        {"F5", "\x1b[15~", 319},
        {"F6", "\x1b[17~", 320},
        {"F7", "\x1b[18~", 321},
        {"F8", "\x1b[19~", 322},
        {"F9", "\x1b[20~", 323},
        {"F10", "\x1b[21~", 324},
        {"F11", "\x1b[23~", 389},
        {"xterm F1 modern", "\x1b[1P", 315},
        // cursor keys, normal and application mode
        {"Up", "\x1b[A", 328},
        {"Down", "\x1b[B", 336},
        {"Right", "\x1b[C", 333},
        {"Left", "\x1b[D", 331},
        {"app Up", "\x1bOA", 328},
        {"app Left", "\x1bOD", 331},
        // Home and End in their many forms
        {"xterm Home", "\x1b[H", 327},
        {"xterm End", "\x1b[F", 335},
        {"app Home", "\x1bOH", 327},
        {"app End", "\x1bOF", 335},
        {"tmux Home", "\x1b[1~", 327},
        {"tmux End", "\x1b[4~", 335},
        {"rxvt Home", "\x1b[7~", 327},
        {"rxvt End", "\x1b[8~", 335},
        {"PgUp", "\x1b[5~", 329},
        {"PgDn", "\x1b[6~", 337},
        {"Del", "\x1b[3~", 339},
        // Ctrl+Home and Ctrl+End: xterm/tmux CSI 1;5, rxvt ^ forms, SS3 with modifier
        {"xterm Ctrl+Home", "\x1b[1;5H", 375},
        {"xterm Ctrl+End", "\x1b[1;5F", 373},
        {"tmux Ctrl+Home", "\x1b[1;5~", 375},
        {"tmux Ctrl+End", "\x1b[4;5~", 373},
        {"rxvt Ctrl+Home", "\x1b[7^", 375},
        {"rxvt Ctrl+End", "\x1b[8^", 373},
        {"SS3 Ctrl+Home", "\x1bO5H", 375},
        {"Ctrl+PgDn", "\x1b[6;5~", 374},
        // Shift and an arrow: xterm and tmux CSI 1;2, SS3 with the modifier, rxvt's own
        {"xterm Shift+Up", "\x1b[1;2A", key::ShiftUp},
        {"xterm Shift+Down", "\x1b[1;2B", key::ShiftDown},
        {"xterm Shift+Right", "\x1b[1;2C", key::ShiftRight},
        {"xterm Shift+Left", "\x1b[1;2D", key::ShiftLeft},
        {"SS3 Shift+Left", "\x1bO2D", key::ShiftLeft},
        {"rxvt Shift+Up", "\x1b[a", key::ShiftUp},
        {"rxvt Shift+Down", "\x1b[b", key::ShiftDown},
        {"rxvt Shift+Right", "\x1b[c", key::ShiftRight},
        {"rxvt Shift+Left", "\x1b[d", key::ShiftLeft},
        {"Shift+Home counts as Home", "\x1b[1;2H", 327},
        {"Ctrl+Home with an event sub-parameter", "\x1b[1;5:1H", 375},
        // Alt: ESC prefix and the eighth bit
        {"Alt+x", "\x1bx", 301},
        {"Alt+X", "\x1bX", 301},
        {"Alt+r", "\x1br", 275},
        {"Alt+t", "\x1bt", 276},
        {"Alt+o (not SS3)", "\x1bo", 280},
        {"Alt+1",
         "\x1b"
         "1",
         376},
        {"Alt+9",
         "\x1b"
         "9",
         384},
        {"Alt+0",
         "\x1b"
         "0",
         385},
        {"meta Alt+x", "\xf8", 301},
        {"meta Alt+1", "\xb1", 376},
        // plain keys
        {"Esc alone", "\x1b", 27},
        {"Enter CR", "\r", 13},
        {"Enter LF", "\n", 13},
        {"Backspace DEL", "\x7f", 8},
        {"Backspace BS", "\x08", 8},
        {"Tab", "\t", 9},
        {"Ctrl+C", "\x03", 3},
        {"letter", "a", 'a'},
        {"shifted digit", "@", '@'},
        {"UTF-8 umlaut", "\xc3\xa4", 0x84},
    };
    for (const Case& c : cases) {
        const auto got = decodeAll(c.bytes);
        ASSERT_EQ(got.size(), 1u) << c.where;
        EXPECT_EQ(got[0], c.expected) << c.where;
    }
}

TEST(KeyDecoder, MouseReportsGiveClicksAndTheWheelWithTheirCell) {
    struct MouseCase {
        const char* where;
        std::string bytes;
        KeyCode key; // 0: skipped
        int x, y;
    };
    const MouseCase cases[] = {
        {"SGR left press", "\x1b[<0;45;27M", key::MouseClick, 45, 27},
        {"SGR left press with Shift", "\x1b[<4;1;1M", key::MouseClick, 1, 1},
        {"SGR left release", "\x1b[<0;45;27m", 0, 0, 0},
        {"SGR right press", "\x1b[<2;5;5M", 0, 0, 0},
        {"SGR middle press", "\x1b[<1;5;5M", 0, 0, 0},
        {"SGR drag", "\x1b[<32;5;6M", 0, 0, 0},
        {"SGR wheel up", "\x1b[<64;10;3M", key::WheelUp, 10, 3},
        {"SGR wheel down", "\x1b[<65;10;3M", key::WheelDown, 10, 3},
        {"SGR beyond column 223", "\x1b[<0;300;2M", key::MouseClick, 300, 2},
        {"SGR without a row", "\x1b[<0;5M", 0, 0, 0},
        {"SGR column 0", "\x1b[<0;0;4M", 0, 0, 0},
        {"X10 left press at C5", std::string("\x1b[M") + char(32) + char(32 + 50) + char(32 + 13),
         key::MouseClick, 50, 13},
        {"X10 release", std::string("\x1b[M") + char(35) + char(40) + char(40), 0, 0, 0},
        {"X10 wheel down", std::string("\x1b[M") + char(97) + char(40) + char(41), key::WheelDown,
         8, 9},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.where);
        const DecodedKey d = decodeKey(c.bytes, true);
        EXPECT_EQ(d.kind, c.key ? DecodedKey::Key : DecodedKey::Skip);
        EXPECT_EQ(d.key, c.key);
        EXPECT_EQ(d.length, c.bytes.size()); // the whole report, never keys of its own
        EXPECT_EQ(d.x, c.x);
        EXPECT_EQ(d.y, c.y);
    }
    // A report split anywhere waits for its rest; then a key after it comes through.
    const std::string click = "\x1b[<0;45;27M";
    for (std::size_t cut = 1; cut < click.size(); ++cut)
        EXPECT_EQ(decodeKey(click.substr(0, cut), true).kind, DecodedKey::NeedMore) << cut;
    EXPECT_EQ(decodeAll(click + "\x1b[<0;45;27mq"), (std::vector<KeyCode>{key::MouseClick, 'q'}));
}

TEST(KeyDecoder, IncompleteSequencesWaitOrStandAlone) {
    EXPECT_EQ(decodeKey("\x1b", true).kind, DecodedKey::NeedMore);
    EXPECT_EQ(decodeKey("\x1b[", true).kind, DecodedKey::NeedMore);
    EXPECT_EQ(decodeKey("\x1b[1;5", true).kind, DecodedKey::NeedMore);
    EXPECT_EQ(decodeKey("\xc3", true).kind, DecodedKey::NeedMore);
    // After the pause a lone Esc is Esc; a cut CSI prefix is no key at all.
    EXPECT_EQ(decodeAll("\x1b"), (std::vector<KeyCode>{27}));
    EXPECT_EQ(decodeAll("\x1b["), (std::vector<KeyCode>{}));
}

// Decodes chunks as the backend reads them over a slow link: the input pauses after
// each chunk, and a sequence cut by a pause passes its state on to the next chunk.
std::vector<KeyCode> decodeChunks(const std::vector<std::string>& chunks) {
    std::vector<KeyCode> out;
    CutSequence after = CutSequence::None;
    std::string bytes;
    for (const std::string& chunk : chunks) {
        bytes += chunk;
        while (!bytes.empty()) {
            DecodedKey d = decodeKey(bytes, true, after);
            if (d.kind == DecodedKey::NeedMore) d = decodeKey(bytes, false, after);
            if (d.kind == DecodedKey::Key) out.push_back(d.key);
            after = d.cut;
            bytes.erase(0, d.length ? d.length : 1);
        }
    }
    return out;
}

TEST(KeyDecoder, TheRestOfASequenceCutByThePauseIsDropped) {
    struct Split {
        const char* where;
        std::vector<std::string> chunks;
        std::vector<KeyCode> expected;
    };
    const std::vector<Split> splits = {
        {"Ctrl+Home after ESC [", {"\x1b[", "1;5H", "q"}, {'q'}},
        {"Ctrl+Home after ESC [ 1 ;", {"\x1b[1;", "5H", "q"}, {'q'}},
        {"rest itself split", {"\x1b[", "1;", "5~", "q"}, {'q'}},
        {"PgDn", {"\x1b[", "6~2"}, {'2'}},
        {"Linux F1", {"\x1b[", "[A1"}, {'1'}},
        {"Linux F1 after ESC [ [", {"\x1b[[", "A1"}, {'1'}},
        {"SS3 Ctrl+Home: Alt+O stays", {"\x1bO", "5H1"}, {key::altLetter('o'), '1'}},
        {"SS3 F1", {"\x1bO", "P"}, {key::altLetter('o')}},
        {"SS3 cut after its digit", {"\x1bO5", "H1"}, {'1'}},
        // What cannot continue the sequence ends the wait and counts as usual.
        {"Esc after a cut", {"\x1b[", "\x1bx"}, {key::AltX}},
        {"Enter after a cut", {"\x1b[", "\r1"}, {13, '1'}},
        {"a broken rest", {"\x1b[", "1;\r"}, {13}},
        {"no cut, no drop", {"\x1b", "1;5H"}, {27, '1', ';', '5', 'H'}},
    };
    for (const Split& s : splits)
        EXPECT_EQ(decodeChunks(s.chunks), s.expected) << s.where;
}

TEST(KeyDecoder, SequencesInARowAndUnknownOnesDropped) {
    EXPECT_EQ(decodeAll("\x1b[A\x1b[B"
                        "a\x1bOP\r"),
              (std::vector<KeyCode>{328, 336, 'a', 315, 13}));
    // Sequences with no key here (Alt+F1, Ctrl+F5) are read and dropped; a ':' among
    // the parameters does not end a sequence before its final byte.
    EXPECT_EQ(decodeAll("\x1b[1;3P\x1b[15;5~x\x1b[1;3:1Py"), (std::vector<KeyCode>{'x', 'y'}));
    // Esc pressed twice is two Escs.
    EXPECT_EQ(decodeAll("\x1b\x1b"), (std::vector<KeyCode>{27, 27}));
}

} // namespace
