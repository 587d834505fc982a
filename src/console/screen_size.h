#pragma once
// The sizes of the screen, apart from the buffer, so that a backend can name them
// without the console it mirrors.

// The classic screen, and the smallest the program lays out.
inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;
