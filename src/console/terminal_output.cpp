/*
 * Turns cursor moves, pen changes, glyphs, erasing and scrolling into terminfo byte strings and
 * gathers them in one buffer until take hands them over. The move and pen methods compare the
 * request with the remembered cursor and pen, append what is needed, and update that memory, so
 * the order of calls decides the bytes. setUp must run first, after ncurses has loaded the
 * terminal's description, because a capability that is still null counts as absent. Costs are
 * lengths of the expanded strings, which lets a caller compare ways before choosing one.
 */
#include "console/terminal_output.h"

#include <curses.h>
#include <term.h> // tputs; it defines every capability name as a macro

namespace {

// tputs hands the bytes of a capability, its padding worked out, one by one to a
// plain function; they are collected here.
std::string* tputsTarget = nullptr;
int collectByte(int c) {
    tputsTarget->push_back(static_cast<char>(c));
    return c;
}

// A null capability gives an empty string, which the callers read as "the terminal cannot do
// this". The target pointer is shared, so two expansions must not overlap.
std::string expand(const char* capability) {
    std::string bytes;
    if (!capability) return bytes;
    tputsTarget = &bytes;
    tputs(capability, 1, collectByte);
    tputsTarget = nullptr;
    return bytes;
}

// tigetstr returns -1 for a name that is no string capability and null for one the terminal lacks;
// both become null here, so a single test is enough later.
const char* capability(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    return s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

bool flag(const char* name) {
    return tigetflag(const_cast<char*>(name)) > 0;
}

// tiparm's result may be overwritten by its next call, so it is expanded into a string of its own
// at once.
std::string withParameter(const char* capability, int n) {
    return capability ? expand(tiparm(capability, n)) : std::string();
}

// Where the final SGR sequence (ESC [ digits and semicolons m) of bytes starts, if
// bytes end with one.
std::size_t trailingSgr(const std::string& bytes) {
    if (bytes.empty() || bytes.back() != 'm') return std::string::npos;
    const std::size_t at = bytes.rfind("\033[");
    if (at == std::string::npos) return at;
    // Only digits and semicolons may stand between the bracket and the final m. A private form
    // such as ESC [ ? 1 m is refused, since its parameters could not be joined with ordinary ones.
    for (std::size_t i = at + 2; i + 1 < bytes.size(); ++i)
        if ((bytes[i] < '0' || bytes[i] > '9') && bytes[i] != ';') return std::string::npos;
    return at;
}

// The largest size_t, so a way that exists compares as cheaper than no way.
constexpr std::size_t kNoMove = static_cast<std::size_t>(-1);

} // namespace

// put needs the size to recognise the right margin and the last cell, and scrollLines to restore
// the full-height region.
void TerminalOutput::setSize(int height, int width) {
    lines_ = height;
    columns_ = width;
}

void TerminalOutput::setUp(bool lineFeedKeepsColumn) {
    cup_ = capability("cup");
    home_ = capability("home");
    hpa_ = capability("hpa");
    vpa_ = capability("vpa");
    cr_ = capability("cr");
    cuf1_ = capability("cuf1");
    cuf_ = capability("cuf");
    cub1_ = capability("cub1");
    cub_ = capability("cub");
    cuu1_ = capability("cuu1");
    cuu_ = capability("cuu");
    cud_ = capability("cud");
    // A line feed may come out as CR LF, and then it is no way to move down.
    cud1_ = capability("cud1");
    if (cud1_ && cud1_[0] == '\n' && !lineFeedKeepsColumn) cud1_ = nullptr;
    clear_ = capability("clear");
    sgr0_ = capability("sgr0");
    op_ = capability("op");
    bold_ = capability("bold");
    rev_ = capability("rev");
    setaf_ = capability("setaf");
    setab_ = capability("setab");
    // The ANSI pair is used only when complete; otherwise both are replaced, so that one colour
    // order holds for text and background.
    ansiColours_ = setaf_ && setab_;
    if (!ansiColours_) {
        setaf_ = capability("setf");
        setab_ = capability("setb");
    }
    rmam_ = capability("rmam");
    smam_ = capability("smam");
    el_ = capability("el");
    ech_ = capability("ech");
    bce_ = flag("bce");
    csr_ = capability("csr");
    ind_ = capability("ind");
    indn_ = capability("indn");
    ri_ = capability("ri");
    rin_ = capability("rin");
    // Writing the last cell of a terminal that wraps at once scrolls its screen.
    lastCellScrolls_ = flag("am") && !flag("xenl");
    forget();
}

void TerminalOutput::forget() {
    row_ = column_ = -1;
    penKnown_ = colourKnown_ = false;
    lastSgr_ = std::string::npos;
}

std::string TerminalOutput::take() {
    std::string bytes;
    bytes.swap(buffer_);
    // The offset pointed into the bytes just handed over; kept, it would make the next SGR merge
    // into a buffer that no longer holds them.
    lastSgr_ = std::string::npos;
    return bytes;
}

// A string that is nothing but an SGR goes to emitSgr for merging. Anything else is appended
// whole, and an SGR at its end is remembered so that the next one can join it.
void TerminalOutput::emit(const char* capability) {
    const std::string bytes = expand(capability);
    if (trailingSgr(bytes) == 0) {
        emitSgr(bytes);
        return;
    }
    buffer_ += bytes;
    const std::size_t sgr = trailingSgr(bytes);
    // With 10 bytes buffered, adding 6 whose SGR starts at 3 gives 16 - 6 + 3 = 13.
    lastSgr_ = sgr == std::string::npos ? sgr : buffer_.size() - bytes.size() + sgr;
}

// SGR sequences one after another become one: their parameters act in the same order.
void TerminalOutput::emitSgr(const std::string& bytes) {
    if (lastSgr_ == std::string::npos) {
        lastSgr_ = buffer_.size();
        buffer_ += bytes;
        return;
    }
    // Minus 3 drops ESC, the bracket and the m: a buffered ESC [1m followed by ESC [31m yields "1"
    // and "31", joined as ESC [1;31m. An empty list means reset and is written as 0.
    std::string before = buffer_.substr(lastSgr_ + 2, buffer_.size() - lastSgr_ - 3);
    std::string added = bytes.substr(2, bytes.size() - 3);
    buffer_.resize(lastSgr_);
    buffer_ +=
        "\033[" + (before.empty() ? "0" : before) + ";" + (added.empty() ? "0" : added) + "m";
}

// A fromColumn of -1 rules out the relative moves; only the absolute column and carriage return
// ways remain.
TerminalOutput::Move TerminalOutput::horizontal(int fromColumn, int column) const {
    Move best{kNoMove, {}};
    auto consider = [&best](std::string bytes) {
        if (!bytes.empty() && bytes.size() < best.cost) best = {bytes.size(), bytes};
    };
    if (fromColumn == column) return {0, {}};
    if (hpa_) consider(withParameter(hpa_, column));
    if (cr_ && column == 0) consider(expand(cr_));
    if (fromColumn >= 0 && column > fromColumn) {
        const int n = column - fromColumn;
        if (n == 1 && cuf1_) consider(expand(cuf1_));
        if (cuf_) consider(withParameter(cuf_, n));
    }
    if (fromColumn >= 0 && column < fromColumn) {
        const int n = fromColumn - column;
        if (cub1_ && n <= 4) {
            std::string steps;
            for (int i = 0; i < n; ++i)
                steps += expand(cub1_);
            consider(steps);
        }
        if (cub_) consider(withParameter(cub_, n));
    }
    if (cr_ && column > 0) {
        const std::string back = expand(cr_);
        if (column == 1 && cuf1_) consider(back + expand(cuf1_));
        if (cuf_) consider(back + withParameter(cuf_, column));
    }
    return best;
}

// Ties keep the way considered first, so a relative move must be strictly shorter than cup to win.
// Relative moves need a known row.
TerminalOutput::Move TerminalOutput::bestMove(int row, int column) const {
    if (row == row_ && column == column_) return {0, {}};
    Move best{kNoMove, {}};
    auto consider = [&best](const Move& m) {
        if (m.cost != kNoMove && m.cost < best.cost) best = m;
    };
    auto whole = [](std::string bytes) {
        return Move{bytes.empty() ? kNoMove : bytes.size(), bytes};
    };
    if (row == 0 && column == 0 && home_) consider(whole(expand(home_)));
    if (cup_) consider(whole(expand(tiparm(cup_, row, column))));
    if (row_ >= 0 && row == row_) consider(horizontal(column_, column));
    if (row_ >= 0 && row != row_) {
        const int n = row > row_ ? row - row_ : row_ - row;
        Move vertical{kNoMove, {}};
        auto verticalBy = [&vertical](std::string bytes) {
            if (!bytes.empty() && bytes.size() < vertical.cost) vertical = {bytes.size(), bytes};
        };
        if (vpa_) verticalBy(withParameter(vpa_, row));
        if (row > row_) {
            if (n == 1 && cud1_) verticalBy(expand(cud1_));
            if (cud_) verticalBy(withParameter(cud_, n));
        } else {
            if (n == 1 && cuu1_) verticalBy(expand(cuu1_));
            if (cuu_) verticalBy(withParameter(cuu_, n));
        }
        // The vertical part goes out first and must keep the column, because the horizontal part
        // is reckoned from the old one.
        const Move across = horizontal(column_, column);
        if (vertical.cost != kNoMove && across.cost != kNoMove)
            consider({vertical.cost + across.cost, vertical.bytes + across.bytes});
    }
    return best;
}

std::size_t TerminalOutput::moveCost(int row, int column) const {
    return bestMove(row, column).cost;
}

void TerminalOutput::moveTo(int row, int column) {
    const Move m = bestMove(row, column);
    // Without any way to get there, both the buffer and the remembered position stay as they were.
    if (m.cost == 0 || m.cost == kNoMove) return;
    buffer_ += m.bytes;
    lastSgr_ = std::string::npos;
    row_ = row;
    column_ = column;
}

void TerminalOutput::setPen(const TerminalPen& pen) {
    if (penIs(pen)) return;
    // Attributes are only ever switched off all together.
    if (!penKnown_ || (pen_.bold && !pen.bold) || (pen_.reverse && !pen.reverse)) {
        emit(sgr0_);
        pen_ = TerminalPen{};
        colourKnown_ = false;
    }
    if (pen.bold && !pen_.bold) emit(bold_);
    if (pen.reverse && !pen_.reverse) emit(rev_);
    // setf and setb number the colours with red and blue the other way round.
    auto colour = [this](short c) {
        // Bits 0 and 2 change places and bits 1 and 3 stay: 1 becomes 4, 6 becomes 3, and 2 stays
        // 2.
        return ansiColours_ ? c : short((c & 2) | (c & 1) << 2 | (c & 4) >> 2 | (c & 8));
    };
    if (pen.fg >= 0 && setaf_ && (!colourKnown_ || pen.fg != pen_.fg))
        emit(tiparm(setaf_, colour(pen.fg)));
    if (pen.bg >= 0 && setab_ && (!colourKnown_ || pen.bg != pen_.bg))
        emit(tiparm(setab_, colour(pen.bg)));
    pen_ = pen;
    penKnown_ = colourKnown_ = true;
}

void TerminalOutput::put(std::string_view glyph) {
    const bool lastColumn = column_ == columns_ - 1;
    if (lastColumn && row_ == lines_ - 1 && lastCellScrolls_) {
        // The bottom-right cell is written with wrapping off, or else left alone.
        if (!rmam_ || !smam_) return;
        emit(rmam_);
        buffer_ += glyph;
        emit(smam_);
    } else {
        buffer_ += glyph;
    }
    lastSgr_ = std::string::npos;
    if (lastColumn) {
        // At the right margin terminals differ in where the cursor goes next.
        row_ = column_ = -1;
    } else if (column_ >= 0) {
        ++column_;
    }
}

void TerminalOutput::resetPen() {
    emit(sgr0_);
    if (op_) emit(op_);
    pen_ = TerminalPen{};
    // The plain pen counts as known, so a setPen with default values right after this sends
    // nothing.
    penKnown_ = true;
    colourKnown_ = false;
}

void TerminalOutput::clearScreen() {
    emit(clear_);
    row_ = column_ = 0;
}

bool TerminalOutput::canErase(const TerminalPen& pen) const {
    if (pen.bold || pen.reverse) return false;
    return bce_ || (pen.fg < 0 && pen.bg < 0);
}

std::size_t TerminalOutput::eraseLineCost() const {
    // A missing capability expands to nothing; its zero length must not pass for a free erase.
    const std::size_t n = expand(el_).size();
    return n ? n : kNoErase;
}

void TerminalOutput::eraseLine() {
    emit(el_);
}

std::size_t TerminalOutput::eraseCharactersCost(int n) const {
    const std::size_t bytes = withParameter(ech_, n).size();
    return bytes ? bytes : kNoErase;
}

void TerminalOutput::eraseCharacters(int n) {
    // Appended directly because withParameter has already run the string through tputs, which emit
    // would do again.
    buffer_ += withParameter(ech_, n);
    lastSgr_ = std::string::npos;
}

bool TerminalOutput::canScroll() const {
    return csr_ && (ind_ || indn_) && (ri_ || rin_);
}

void TerminalOutput::scrollLines(int top, int bottom, int n) {
    if (n == 0 || !canScroll()) return;
    buffer_ += expand(tiparm(csr_, top, bottom));
    lastSgr_ = std::string::npos;
    row_ = column_ = -1; // the region moves the cursor on some terminals
    const bool up = n > 0;
    const int count = up ? n : -n;
    // One sequence for all the lines, or the cursor to the region's edge and one a line.
    const std::string many = withParameter(up ? indn_ : rin_, count);
    std::string each;
    // The single-line capabilities scroll only from the region's edge: ind at its bottom line, ri
    // at its top.
    if (const char* one = up ? ind_ : ri_) {
        for (int i = 0; i < count; ++i)
            each += expand(one);
    }
    if (!each.empty() &&
        (many.empty() || moveCost(up ? bottom : top, 0) + each.size() < many.size())) {
        moveTo(up ? bottom : top, 0);
        buffer_ += each;
    } else {
        buffer_ += many;
    }
    // The region goes back to the full height, or later scrolling would stay confined to these
    // lines. Setting it can move the cursor, so the position is forgotten once more.
    buffer_ += expand(tiparm(csr_, 0, lines_ - 1));
    row_ = column_ = -1;
}
