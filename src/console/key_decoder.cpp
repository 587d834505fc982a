#include "console/key_decoder.h"

#include "console/cp437.h"

#include <optional>

namespace {

DecodedKey keyOf(KeyCode k, std::size_t length) {
    return {DecodedKey::Key, k, length};
}
DecodedKey skip(std::size_t length) {
    return {DecodedKey::Skip, 0, length};
}
DecodedKey needMore() {
    return {};
}
// The first `length` bytes of a sequence that the pause cut short: dropped, and the
// sequence's rest is still to come.
DecodedKey cutShort(std::size_t length, CutSequence cut) {
    return {DecodedKey::Skip, 0, length, cut};
}

// The mouse key of a report's button byte (SGR or X10 numbering, pressed), or 0: the
// left button, with or without Shift, Alt or Ctrl, and the wheel's two directions.
KeyCode mouseKeyOf(int button) {
    constexpr int kModifiers = 4 | 8 | 16;
    switch (button & ~kModifiers) {
    case 0:
        return key::MouseClick;
    case 64:
        return key::WheelUp;
    case 65:
        return key::WheelDown;
    default:
        return 0; // other buttons, releases, motion
    }
}

DecodedKey mouseEvent(int button, int x, int y, std::size_t length) {
    const KeyCode mouseKey = mouseKeyOf(button);
    if (!mouseKey || x < 1 || y < 1) return skip(length);
    DecodedKey decoded = keyOf(mouseKey, length);
    decoded.x = x;
    decoded.y = y;
    return decoded;
}

bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Alt+letter or Alt+digit for the character c, or 0.
KeyCode altOf(unsigned char c) {
    if (isDigit(c)) return key::altDigit(c - '0');
    if (isLetter(c)) return key::altLetter(static_cast<char>(c));
    return 0;
}

struct KeyVariants {
    KeyCode plain, ctrl, shift = 0;
};

// The key behind a CSI sequence's number, e.g. ESC [ 5 ~ is PgUp.
KeyVariants tildeKey(int n) {
    switch (n) {
    case 1:
    case 7:
        return {key::Home, key::CtrlHome};
    case 2:
        return {key::Ins, 0};
    case 3:
        return {key::Del, 0};
    case 4:
    case 8:
        return {key::End, key::CtrlEnd};
    case 5:
        return {key::PgUp, key::CtrlPgUp};
    case 6:
        return {key::PgDn, key::CtrlPgDn};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return {KeyCode(key::F1 + (n - 11)), 0};
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return {KeyCode(key::F6 + (n - 17)), 0};
    case 23:
        return {key::F11, 0};
    case 24:
        return {key::F12, 0};
    default:
        return {0, 0};
    }
}

// The key behind a final letter (CSI or SS3), e.g. ESC [ A is Up, ESC O P is F1.
KeyVariants letterKey(unsigned char c) {
    switch (c) {
    case 'A':
        return {key::Up, key::CtrlUp, key::ShiftUp};
    case 'B':
        return {key::Down, key::CtrlDown, key::ShiftDown};
    case 'C':
        return {key::Right, key::CtrlRight, key::ShiftRight};
    case 'D':
        return {key::Left, key::CtrlLeft, key::ShiftLeft};
    case 'H':
        return {key::Home, key::CtrlHome};
    case 'F':
        return {key::End, key::CtrlEnd};
    case 'P':
        return {key::F1, 0};
    case 'Q':
        return {key::F2, 0};
    case 'R':
        return {key::F3, 0};
    case 'S':
        return {key::F4, 0};
    case 'M':
        return {key::Enter, 0}; // keypad Enter in application mode
    default:
        return {0, 0};
    }
}

// Modifier parameter as xterm sends it: 1 none, 2 Shift, 3 Alt, 5 Ctrl.
DecodedKey withModifier(KeyVariants variants, int modifier, std::size_t length) {
    KeyCode result = 0;
    if (modifier == 2 && variants.shift)
        result = variants.shift;
    else if (modifier <= 2)
        result = variants.plain; // Shift alone changes nothing but the arrows
    else if (modifier == 5)
        result = variants.ctrl;
    return result ? keyOf(result, length) : skip(length);
}

// ESC [ [ A to E: the Linux console's F1 to F5.
DecodedKey decodeLinuxFunctionKey(std::string_view bytes, bool more) {
    if (bytes.size() < 4) return more ? needMore() : cutShort(3, CutSequence::Csi);
    const unsigned char c = bytes[3];
    if (c >= 'A' && c <= 'E') return keyOf(KeyCode(key::F1 + (c - 'A')), 4);
    return skip(4);
}

// ESC [ M and three bytes of button, column and row, each + 32: the older mouse report.
DecodedKey decodeX10Mouse(std::string_view bytes, bool more) {
    if (bytes.size() < 6) return more ? needMore() : skip(bytes.size());
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]) - 32; };
    if (at(3) == 3) return skip(6); // a release
    return mouseEvent(at(3), at(4), at(5), 6);
}

// The numbers of a CSI sequence (up to four, each below 10000) and where its final byte
// stands: bytes.size() while it has not come.
struct CsiParameters {
    int values[4] = {0, 0, 0, 0};
    int last = 0; // the index of the last number given
    std::size_t final = 0;
};

CsiParameters readCsiParameters(std::string_view bytes) {
    CsiParameters parameters;
    bool subParameter = false; // after ':' up to the next ';', e.g. the event in 1;5:1H
    std::size_t i = 2;
    for (; i < bytes.size(); ++i) {
        const unsigned char c = bytes[i];
        int& value = parameters.values[parameters.last];
        if (isDigit(c)) {
            if (!subParameter && value < 1000) value = value * 10 + (c - '0');
        } else if (c == ';') {
            if (parameters.last < 3) ++parameters.last;
            subParameter = false;
        } else if (c == ':') {
            subParameter = true;
        } else if (c < 0x3C || c > 0x3F) { // private markers such as '?' are passed over
            break;
        }
    }
    parameters.final = i;
    return parameters;
}

// The key of a whole CSI sequence, by its final byte and numbers.
DecodedKey decodeCsiFinal(std::string_view bytes, const CsiParameters& parameters) {
    const unsigned char final = bytes[parameters.final];
    const std::size_t length = parameters.final + 1;
    const int n = parameters.values[0];
    const int modifier = parameters.last >= 1 ? parameters.values[1] : 1;
    if (bytes[2] == '<' && (final == 'M' || final == 'm')) { // SGR mouse report; m: a release
        if (final == 'm' || parameters.last != 2) return skip(length);
        return mouseEvent(parameters.values[0], parameters.values[1], parameters.values[2], length);
    }
    switch (final) {
    case '~':
        return withModifier(tildeKey(n), modifier, length);
    case '^':
        return withModifier(tildeKey(n), 5, length); // rxvt: Ctrl
    case '$':
        return withModifier(tildeKey(n), 2, length); // rxvt: Shift
    case '@':
        return withModifier(tildeKey(n), 5, length);
    case 'Z':
        return keyOf(key::scan(15), length); // Shift+Tab
    case 'a':                                // rxvt: Shift and an arrow
    case 'b':
    case 'c':
    case 'd':
        if (parameters.last == 0 && n == 0)
            return withModifier(letterKey(static_cast<unsigned char>("ABCD"[final - 'a'])), 2,
                                length);
        return skip(length);
    default:
        break;
    }
    if (final >= 0x40 && final <= 0x7E) {
        const KeyVariants variants = letterKey(final);
        if (!variants.plain || variants.plain == key::Enter) return skip(length);
        return withModifier(variants, modifier, length);
    }
    return skip(length); // not a valid sequence: drop what was read
}

// bytes start with ESC [.
DecodedKey decodeCsi(std::string_view bytes, bool more) {
    if (bytes.size() < 3) return more ? needMore() : cutShort(2, CutSequence::Csi);
    if (bytes[2] == '[') return decodeLinuxFunctionKey(bytes, more);
    if (bytes[2] == 'M') return decodeX10Mouse(bytes, more);
    const CsiParameters parameters = readCsiParameters(bytes);
    if (parameters.final >= bytes.size())
        return more ? needMore() : cutShort(bytes.size(), CutSequence::Csi);
    return decodeCsiFinal(bytes, parameters);
}

DecodedKey decodeSs3(std::string_view bytes, bool more) {
    // bytes starts with ESC O; some terminals put a modifier digit in between (ESC O 5 H)
    std::size_t i = 2;
    int modifier = 1;
    while (i < bytes.size() && isDigit(static_cast<unsigned char>(bytes[i])))
        modifier = bytes[i++] - '0';
    if (i >= bytes.size()) {
        if (more) return needMore();
        // A lone ESC O is Alt+O, but it may as well be the start of a key whose rest
        // is late.
        if (i == 2) return {DecodedKey::Key, key::altLetter('o'), 2, CutSequence::Ss3};
        return cutShort(i, CutSequence::Ss3);
    }
    const KeyVariants variants = letterKey(static_cast<unsigned char>(bytes[i]));
    if (!variants.plain) return skip(i + 1);
    return withModifier(variants, modifier, i + 1);
}

std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

DecodedKey decodeHigh(std::string_view bytes, bool more) {
    const unsigned char lead = bytes[0];
    const std::size_t need = utf8Length(lead);
    bool valid = need != 0;
    for (std::size_t k = 1; valid && k < need && k < bytes.size(); ++k)
        valid = (static_cast<unsigned char>(bytes[k]) & 0xC0) == 0x80;
    if (valid && bytes.size() < need && more) return needMore();
    if (valid && bytes.size() >= need) {
        std::size_t i = 0;
        const int code = cp437::fromUnicode(cp437::decodeUtf8(bytes.substr(0, need), i));
        // Typed characters of the code page beyond ASCII keep their code; the rest
        // (and the glyphs of control codes) have no key.
        if (code >= 128) return keyOf(static_cast<KeyCode>(code), need);
        return skip(need);
    }
    // Not UTF-8: a terminal that sends Alt as the eighth bit.
    const KeyCode alt = altOf(lead & 0x7F);
    return alt ? keyOf(alt, 1) : skip(1);
}

bool isParameter(unsigned char c) {
    return c >= 0x30 && c <= 0x3F;
}
bool isIntermediate(unsigned char c) {
    return c >= 0x20 && c <= 0x2F;
}
bool isFinal(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

// The rest of a cut sequence at the start of bytes: parameters (digits only after SS3),
// intermediates and a final byte, or the Linux console's [ and a letter. Skip when it
// is dropped, NeedMore while it may go on; nothing when bytes do not continue it at all.
std::optional<DecodedKey> decodeTail(std::string_view bytes, CutSequence cut, bool more) {
    const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::size_t i = 0;
    if (cut == CutSequence::Csi && at(0) == '[') {
        if (bytes.size() < 2) return more ? needMore() : cutShort(1, cut);
        return skip(at(1) >= 'A' && at(1) <= 'E' ? 2 : 1);
    }
    if (cut == CutSequence::Csi) {
        while (i < bytes.size() && isParameter(at(i)))
            ++i;
        while (i < bytes.size() && isIntermediate(at(i)))
            ++i;
    } else {
        while (i < bytes.size() && isDigit(at(i)))
            ++i;
    }
    if (i >= bytes.size()) return more ? needMore() : cutShort(i, cut);
    if (isFinal(at(i))) return skip(i + 1);
    if (i > 0) return skip(i); // a broken rest: what came of it is dropped
    return std::nullopt;
}

} // namespace

DecodedKey decodeKey(std::string_view bytes, bool more, CutSequence after) {
    if (bytes.empty()) return needMore();
    if (after != CutSequence::None)
        if (const auto tail = decodeTail(bytes, after, more)) return *tail;
    const unsigned char c = bytes[0];
    if (c == 27) {
        if (bytes.size() == 1) return more ? needMore() : keyOf(key::Esc, 1);
        const unsigned char next = bytes[1];
        if (next == '[') return decodeCsi(bytes, more);
        if (next == 'O') return decodeSs3(bytes, more);
        if (const KeyCode alt = altOf(next)) return keyOf(alt, 2);
        return keyOf(key::Esc, 1);
    }
    if (c == 127 || c == 8) return keyOf(key::Backspace, 1);
    if (c == 10 || c == 13) return keyOf(key::Enter, 1);
    if (c == 0) return skip(1); // Ctrl+Space: no key here
    if (c < 128) return keyOf(c, 1);
    return decodeHigh(bytes, more);
}
