#pragma once
// A terminal emulator (libvterm) that stands in for the user's terminal: it is fed
// everything a program sends, answers the program's queries as a terminal would, and
// tells what each cell shows.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;
struct VTermState;

// The terminal's size unless a session asks for another.
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// Colours as the terminal holds them: a palette index, or one of the defaults.
inline constexpr int kDefaultForeground = -1;
inline constexpr int kDefaultBackground = -2;

// The pen a cell was written with, in the terminal's own terms.
struct Pen {
    int fg = kDefaultForeground;
    int bg = kDefaultBackground;
    bool bold = false, underline = false, italic = false, reverse = false, strike = false;
    bool operator==(const Pen&) const = default;
};

struct Cell {
    std::array<char32_t, 6> chars{}; // 0-terminated; all 0 for a cell never written
    int width = 1;
    Pen pen;
};

// What the user sees on the screen at one moment.
struct Snapshot {
    int rows = kRows, columns = kColumns;
    std::vector<Cell> cells; // rows x columns, row by row
    int cursorRow = 0, cursorColumn = 0;
    bool cursorVisible = true;
    Pen pen; // the pen the next character would be written with
    const Cell& at(int row, int column) const { return cells[std::size_t(row * columns + column)]; }
};

// True when the two cells look different to the user: a blank's foreground, bold and
// italic do not show, and reverse video is judged by the colours it shows.
bool looksDifferent(const Cell& a, const Cell& b);

class Emulator {
  public:
    // answer receives the bytes a terminal sends back (replies to queries).
    explicit Emulator(std::function<void(const std::string&)> answer, int rows = kRows,
                      int columns = kColumns);
    ~Emulator();
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void feed(const char* bytes, std::size_t length);
    Snapshot snapshot() const;

  private:
    friend struct EmulatorCallbacks;

    VTerm* vt_;
    VTermScreen* screen_;
    VTermState* state_;
    int rows_, columns_;
    bool cursorVisible_ = true;
    std::function<void(const std::string&)> answer_;
};
