#pragma once
#include <cstdint>

// A key: its character code when that is not 0, else 256 + the keyboard scan code.
using KeyCode = std::uint16_t;

namespace key {
inline constexpr KeyCode Backspace = 8;
inline constexpr KeyCode Tab = 9;
inline constexpr KeyCode Enter = 13;
inline constexpr KeyCode CtrlZ = 26;
inline constexpr KeyCode Esc = 27;

constexpr KeyCode scan(int code) {
    return static_cast<KeyCode>(256 + code);
}

inline constexpr KeyCode F1 = scan(59);
inline constexpr KeyCode F2 = scan(60);
inline constexpr KeyCode F3 = scan(61);
inline constexpr KeyCode F4 = scan(62);
inline constexpr KeyCode F5 = scan(63);
inline constexpr KeyCode F6 = scan(64);
inline constexpr KeyCode F7 = scan(65);
inline constexpr KeyCode F8 = scan(66);
inline constexpr KeyCode F9 = scan(67);
inline constexpr KeyCode F10 = scan(68);
inline constexpr KeyCode F11 = scan(133);
inline constexpr KeyCode F12 = scan(134);
inline constexpr KeyCode Home = scan(71);
inline constexpr KeyCode Up = scan(72);
inline constexpr KeyCode PgUp = scan(73);
inline constexpr KeyCode Left = scan(75);
inline constexpr KeyCode Right = scan(77);
inline constexpr KeyCode End = scan(79);
inline constexpr KeyCode Down = scan(80);
inline constexpr KeyCode PgDn = scan(81);
inline constexpr KeyCode Ins = scan(82);
inline constexpr KeyCode Del = scan(83);
inline constexpr KeyCode CtrlLeft = scan(115);
inline constexpr KeyCode CtrlRight = scan(116);
inline constexpr KeyCode CtrlEnd = scan(117);
inline constexpr KeyCode CtrlPgDn = scan(118);
inline constexpr KeyCode CtrlHome = scan(119);
inline constexpr KeyCode CtrlPgUp = scan(132);
inline constexpr KeyCode CtrlUp = scan(141);
inline constexpr KeyCode CtrlDown = scan(145);
// Shift with the arrows has no scan code of its own; these lie beyond the keyboard's.
inline constexpr KeyCode ShiftUp = scan(200);
inline constexpr KeyCode ShiftDown = scan(201);
inline constexpr KeyCode ShiftLeft = scan(202);
inline constexpr KeyCode ShiftRight = scan(203);
// Everywhere but the chart Shift with an arrow is the arrow, as it always was.
constexpr KeyCode withoutShift(KeyCode k) {
    switch (k) {
    case ShiftUp:
        return Up;
    case ShiftDown:
        return Down;
    case ShiftLeft:
        return Left;
    case ShiftRight:
        return Right;
    default:
        return k;
    }
}

// Alt+1 .. Alt+9 are 376 .. 384, Alt+0 is 385.
constexpr KeyCode altDigit(int digit) {
    return scan(digit == 0 ? 129 : 119 + digit);
}
// Alt+letter by the letter's scan code; 0 for a character that is not a letter.
KeyCode altLetter(char letter);

inline constexpr KeyCode AltW = scan(17);
inline constexpr KeyCode AltE = scan(18);
inline constexpr KeyCode AltR = scan(19);
inline constexpr KeyCode AltT = scan(20);
inline constexpr KeyCode AltU = scan(22);
inline constexpr KeyCode AltI = scan(23);
inline constexpr KeyCode AltP = scan(25);
inline constexpr KeyCode AltA = scan(30);
inline constexpr KeyCode AltS = scan(31);
inline constexpr KeyCode AltD = scan(32);
inline constexpr KeyCode AltF = scan(33);
inline constexpr KeyCode AltG = scan(34);
inline constexpr KeyCode AltJ = scan(36);
inline constexpr KeyCode AltK = scan(37);
inline constexpr KeyCode AltL = scan(38);
inline constexpr KeyCode AltX = scan(45);
inline constexpr KeyCode AltC = scan(46);
inline constexpr KeyCode AltV = scan(47);
inline constexpr KeyCode AltM = scan(50);

// Mouse events, beyond any scan code of the keyboard; where the event happened is in
// mousePosition.
inline constexpr KeyCode MouseClick = scan(240); // the left button pressed
inline constexpr KeyCode WheelUp = scan(241);
inline constexpr KeyCode WheelDown = scan(242);
constexpr bool isMouse(KeyCode k) {
    return k >= MouseClick && k <= WheelDown;
}
// The terminal's window changed size: no key, it wakes the chart to lay the screen out
// again.
inline constexpr KeyCode Resize = scan(243);
} // namespace key

// The screen cell (1-based, absolute) of the last mouse event a backend delivered.
struct MousePosition {
    int x = 0, y = 0;
};
extern MousePosition mousePosition;
