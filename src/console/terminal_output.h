#pragma once
// The terminal backend's writer: the bytes that take the terminal from what it shows
// to what it must show, made from the terminal's own capabilities (terminfo) with the
// cheapest cursor moves and colour changes. It knows where the terminal's cursor
// stands and which pen it writes with, so nothing is sent twice, and it forgets both
// when something else has written to the terminal.

#include <cstddef>
#include <string>
#include <string_view>

// How the terminal is to draw a cell: terminal colour numbers (ANSI order, -1 for
// none) and attributes.
struct TerminalPen {
    short fg = -1, bg = -1;
    bool bold = false, reverse = false;
    bool operator==(const TerminalPen&) const = default;
};

class TerminalOutput {
  public:
    // Reads the capabilities of the terminal that ncurses has set up.
    void setUp();
    // The terminal's size, for what happens at its right margin.
    void setSize(int height, int width);
    // Where the cursor stands, -1 where that is not known.
    int row() const { return row_; }
    int column() const { return column_; }

    // Bytes a move of the cursor to (row, column), 0-based, costs; 0 when it is there.
    std::size_t moveCost(int row, int column) const;
    void moveTo(int row, int column);
    bool penIs(const TerminalPen& pen) const { return penKnown_ && pen_ == pen; }
    void setPen(const TerminalPen& pen);
    // One cell's character at the cursor, which moves on by one.
    void put(std::string_view glyph);
    // The terminal's normal attributes and colours, as before the program.
    void resetPen();
    // A clear screen with the cursor at its top-left.
    void clearScreen();
    // Something else wrote to the terminal: where the cursor is and how it writes is
    // no longer known.
    void forget();

    // The bytes made so far, handed over.
    std::string take();

  private:
    struct Move {
        std::size_t cost;
        std::string bytes;
    };
    Move bestMove(int row, int column) const;
    Move horizontal(int fromColumn, int column) const;
    void emit(const char* capability);
    void emitSgr(const std::string& bytes);

    std::string buffer_;
    std::size_t lastSgr_ = std::string::npos; // where an SGR that ends buffer_ starts
    int lines_ = 25, columns_ = 80;
    int row_ = -1, column_ = -1; // -1: not known
    TerminalPen pen_;
    bool penKnown_ = false;
    bool colourKnown_ = false; // sgr0 may or may not reset the colours
    bool ansiColours_ = true;  // setaf/setab; otherwise setf/setb in their own order
    bool lastCellScrolls_ = false;

    const char* cup_ = nullptr;
    const char* home_ = nullptr;
    const char* hpa_ = nullptr;
    const char* vpa_ = nullptr;
    const char* cr_ = nullptr;
    const char* cuf1_ = nullptr;
    const char* cuf_ = nullptr;
    const char* cub1_ = nullptr;
    const char* cub_ = nullptr;
    const char* cuu1_ = nullptr;
    const char* cuu_ = nullptr;
    const char* cud1_ = nullptr;
    const char* cud_ = nullptr;
    const char* clear_ = nullptr;
    const char* sgr0_ = nullptr;
    const char* op_ = nullptr;
    const char* bold_ = nullptr;
    const char* rev_ = nullptr;
    const char* setaf_ = nullptr;
    const char* setab_ = nullptr;
    const char* rmam_ = nullptr;
    const char* smam_ = nullptr;
};
