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
    // Reads the capabilities of the terminal that ncurses has set up. lineFeedKeepsColumn:
    // the terminal's output settings leave a line feed alone (no CR added), so that it
    // moves one line down in the same column.
    void setUp(bool lineFeedKeepsColumn = false);
    // The terminal's size, for what happens at its right margin.
    void setSize(int height, int width);
    // Where the cursor stands, -1 where that is not known.
    int row() const { return row_; }
    int column() const { return column_; }

    // Bytes a move of the cursor to (row, column), 0-based, costs; 0 when it is there.
    std::size_t moveCost(int row, int column) const;
    void moveTo(int row, int column);
    bool penIs(const TerminalPen& pen) const { return penKnown_ && pen_ == pen; }
    // Whether a blank written now shows as one written with pen: the same background,
    // whatever the colour and weight of its (absent) text.
    bool showsBlankAs(const TerminalPen& pen) const {
        return penKnown_ && pen_.bg == pen.bg && pen_.reverse == pen.reverse;
    }
    // The pen to write a blank of pen with at the least change: its background, and the
    // text colour and weight the terminal writes with now.
    TerminalPen blankPen(const TerminalPen& pen) const {
        if (!penKnown_ || pen_.bold || !colourKnown_) return pen;
        TerminalPen blank = pen;
        blank.fg = pen_.fg;
        return blank;
    }
    void setPen(const TerminalPen& pen);
    // One cell's character at the cursor, which moves on by one.
    void put(std::string_view glyph);
    // The terminal's normal attributes and colours, as before the program.
    void resetPen();
    // A clear screen with the cursor at its top-left.
    void clearScreen();
    bool canClear() const { return clear_ != nullptr; }

    // Whether blanks written with pen can be erased instead: the terminal erases with
    // the pen's background (bce), or the pen has the terminal's own colours; an erased
    // cell keeps no bold or reverse.
    bool canErase(const TerminalPen& pen) const;
    // Erases from the cursor to the end of its line, or n cells from the cursor on; the
    // cursor stays. The costs are in bytes, kNoErase where the terminal cannot.
    static constexpr std::size_t kNoErase = static_cast<std::size_t>(-1);
    std::size_t eraseLineCost() const;
    void eraseLine();
    std::size_t eraseCharactersCost(int n) const;
    void eraseCharacters(int n);

    // Moves the lines top..bottom (0-based, inclusive) of the screen up by n lines (down
    // for n < 0) within a scroll region; the lines that come in are blank. False where
    // the terminal has no scroll region. Where the cursor stands afterwards is not known.
    bool canScroll() const;
    void scrollLines(int top, int bottom, int n);
    // Something else wrote to the terminal: where the cursor is and how it writes is
    // no longer known.
    void forget();

    // The bytes made so far, handed over.
    std::string take();
    std::size_t pending() const { return buffer_.size(); }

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
    const char* el_ = nullptr;
    const char* ech_ = nullptr;
    const char* csr_ = nullptr;
    const char* ind_ = nullptr;
    const char* indn_ = nullptr;
    const char* ri_ = nullptr;
    const char* rin_ = nullptr;
    bool bce_ = false;
};
