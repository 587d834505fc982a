#include "console/terminal_backend.h"

#include "console/cp437.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <iterator>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

struct ScreenImpl {
    SCREEN* screen;
};

namespace {

// CGA colour numbers to ANSI: red and blue trade places.
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// How long after a sequence was cut by the pause its rest is still recognised and
// dropped; a key typed later is a key again.
constexpr auto kCutRestWindow = std::chrono::milliseconds(1000);

// A terminal whose description reports mouse keys (kmous) but lacks the string that
// turns the reports on (XM) takes the common request: button presses, in SGR form
// where the terminal knows it, else in the older form the decoder reads too.
constexpr const char* kMouseOnDefault = "\033[?1000h\033[?1006h";
constexpr const char* kMouseOffDefault = "\033[?1006l\033[?1000l";

bool isString(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<const char*>(-1);
}

// The pause after Esc that ends a sequence: ESCDELAY where it is a sensible number of
// milliseconds, else the default.
int escDelayFromEnvironment(int fallback) {
    if (const char* delay = std::getenv("ESCDELAY")) {
        const int ms = std::atoi(delay);
        if (ms > 0 && ms < 5000) return ms;
    }
    return fallback;
}

// Asks the terminal to make its window 80 x 25; terminals that cannot ignore it.
constexpr const char* kResizeRequest = "\033[8;25;80t";

// The small-window notice, kept to short lines so that it reads in a narrow window.
constexpr const char* kTooSmall[] = {
    "QUILLOW needs a window of at least", "80 x 25 characters.",      "",
    "Please enlarge the window,",         "or press Alt+X to leave.",
};
constexpr const char* kTooSmallUnsaved[] = {
    "QUILLOW needs a window of at least",
    "80 x 25 characters.",
    "",
    "The chart has unsaved changes.",
    "Enlarge the window to save them,",
    "or press Alt+X again to leave",
    "and keep them in a recovery file.",
};

} // namespace

TerminalBackend::TerminalBackend(std::FILE* out, std::FILE* in, const char* term) {
    // Only the character set matters; the other categories would cost start-up time.
    std::setlocale(LC_CTYPE, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    escDelayMs_ = escDelayFromEnvironment(escDelayMs_);
    if (!openTerminal(out, in, term)) return;
    readMouseAndResetStrings();
    for (int code = 0; code < 256; ++code)
        glyphs_[code] =
            utf8_ ? cp437::toUtf8(static_cast<unsigned char>(code))
                  : std::string(1, cp437::asciiLookAlike(static_cast<unsigned char>(code)));
    setTerminalModes();
    if (!fits()) {
        std::fputs(kResizeRequest, out);
        std::fflush(out);
    }
}

bool TerminalBackend::openTerminal(std::FILE* out, std::FILE* in, const char* term) {
    SCREEN* terminal = newterm(term, out, in);
    if (!terminal) {
        failure_ = "unknown terminal type";
        return false;
    }
    set_term(terminal);
    // A terminal that cannot place the cursor (TERM=dumb) would show nothing usable.
    if (!isString(tigetstr(const_cast<char*>("cup")))) {
        endwin();
        delscreen(terminal);
        failure_ = "this terminal cannot place the cursor";
        return false;
    }
    screen_ = new ScreenImpl{terminal};
    outFd_ = fileno(out);
    inFd_ = fileno(in);
    return true;
}

void TerminalBackend::readMouseAndResetStrings() {
    if (const char* xm = tigetstr(const_cast<char*>("XM")); isString(xm)) {
        mouseOn_ = tiparm(xm, 1);
        mouseOff_ = tiparm(xm, 0);
    } else if (isString(tigetstr(const_cast<char*>("kmous")))) {
        mouseOn_ = kMouseOnDefault;
        mouseOff_ = kMouseOffDefault;
    }
    // A fault can strike while mouse reports are on: the prepared reset ends them too.
    resetSequence_ = mouseOff_;
    for (const char* capability : {"sgr0", "cnorm", "rmcup"}) {
        const char* text = tigetstr(const_cast<char*>(capability));
        if (isString(text)) resetSequence_ += text;
    }
}

void TerminalBackend::setTerminalModes() {
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // keys are decoded from the raw bytes
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    // Cells are drawn by output_ with the terminal's own colour and attribute
    // sequences, so ncurses needs no colour pairs.
    if (has_colors()) {
        colours_ = true;
        colourCount_ = tigetnum(const_cast<char*>("colors"));
    }
    // A line feed keeps its column where the output settings add no carriage return.
    termios modes{};
    const bool lineFeedKeepsColumn =
        ::tcgetattr(outFd_, &modes) == 0 && (!(modes.c_oflag & OPOST) || !(modes.c_oflag & ONLCR));
    output_.setUp(lineFeedKeepsColumn);
    curs_set(0);
}

TerminalBackend::~TerminalBackend() {
    if (!screen_) return;
    output_.resetPen();
    send();
    mouseReports(false);
    curs_set(1);
    endwin();
    delscreen(screen_->screen);
    delete screen_;
}

void TerminalBackend::checkSignals() {
    if (pendingSignal_)
        if (const int sig = pendingSignal_()) throw InputEnded{InputEnded::Signal, sig};
    if (stops_.stopAsked && stops_.stopAsked())
        stopHere();
    else if (stops_.continued && stops_.continued())
        takeTerminalAgain();
}

void TerminalBackend::sendRaw(const std::string& bytes) {
    output_.resetPen();
    send();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(outFd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
        if (tally_) tally_->bytes += n;
    }
}

void TerminalBackend::mouseReports(bool on) {
    if (mouseOn_.empty() || on == mouseActive_) return;
    sendRaw(on ? mouseOn_ : mouseOff_);
    mouseActive_ = on;
}

void TerminalBackend::useMouse(bool on) {
    mouseWanted_ = on;
    if (!on) mouseReports(false);
}

WindowSize TerminalBackend::windowSize() {
    if (!screen_) return {};
    return {COLS, LINES};
}

bool TerminalBackend::fits() const {
    return LINES >= kScreenHeight && COLS >= kScreenWidth;
}

TerminalPen TerminalBackend::penFor(std::uint8_t attribute) const {
    TerminalPen pen;
    const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
    if (colours_) {
        const bool many = colourCount_ >= 16;
        pen.fg = static_cast<short>(kAnsi[fg & 7] + (many && (fg & 8) ? 8 : 0));
        pen.bg = static_cast<short>(kAnsi[bg & 7] + (many && (bg & 8) ? 8 : 0));
        pen.bold = (fg & 8) && !many;
    } else {
        // Without colours: light backgrounds show reversed, bright text bold.
        pen.reverse = bg != 0;
        pen.bold = (fg & 8) != 0;
    }
    return pen;
}

// Cells that did not change, between the cursor and the next cell to draw on its line,
// are written again when that is cheaper than moving over them: they must take the
// pen the cursor writes with. x and y are 0-based.
void TerminalBackend::fillGapBefore(int x, int y, const Console& screen,
                                    TerminalOutput& out) const {
    const int from = out.column();
    if (out.row() != y || from < 0 || from >= x) return;
    std::size_t bytes = 0;
    for (int i = from; i < x; ++i) {
        const ScreenCell& cell = screen.cells[y][i];
        const TerminalPen pen = penFor(cell.attr);
        if (!out.penIs(pen) && !(cell.ch == ' ' && out.showsBlankAs(pen))) return;
        bytes += glyphs_[cell.ch].size();
    }
    if (bytes >= out.moveCost(y, x)) return;
    for (int i = from; i < x; ++i)
        out.put(glyphs_[screen.cells[y][i].ch]);
}

// A run of blanks of one look from (x, y) on, erased where that costs less than writing
// the blanks that changed: to the end of the line, or so many cells. Gives the end of
// the run, or -1 when it is to be written.
int TerminalBackend::eraseRun(const Console& screen, int x, int y, TerminalOutput& out,
                              Shown& shown, long& cells) const {
    const ScreenCell& blank = screen.cells[y][x];
    if (blank.ch != ' ') return -1;
    const TerminalPen pen = penFor(blank.attr);
    if (!out.canErase(pen)) return -1;
    int end = x;
    std::size_t changed = 0;
    for (; end < columns_ && screen.cells[y][end] == blank; ++end)
        changed += !shown.isKnown(y, end) || !(shown.cell(y, end) == blank);
    // The end of the line is the window's: erased to there only where the screen reaches it.
    const bool toEnd = end == columns_ && columns_ == COLS;
    const std::size_t cost = toEnd ? out.eraseLineCost() : out.eraseCharactersCost(end - x);
    // Erasing leaves the cursor where it was: a move follows, where writing goes on.
    constexpr std::size_t kMoveAfter = 4;
    if (cost == TerminalOutput::kNoErase || cost + (toEnd ? 0 : kMoveAfter) >= changed) return -1;
    out.moveTo(y, x);
    out.setPen(pen);
    if (toEnd) {
        out.eraseLine();
    } else {
        out.eraseCharacters(end - x);
    }
    for (int i = x; i < end; ++i) {
        shown.cell(y, i) = blank;
        shown.isKnown(y, i) = true;
    }
    cells += static_cast<long>(changed);
    return end;
}

void TerminalBackend::drawLine(const Console& screen, int y, TerminalOutput& out, Shown& shown,
                               long& cells) const {
    for (int x = 0; x < columns_; ++x) {
        const ScreenCell& cell = screen.cells[y][x];
        if (shown.isKnown(y, x) && shown.cell(y, x) == cell) continue;
        if (const int end = eraseRun(screen, x, y, out, shown, cells); end > 0) {
            x = end - 1;
            continue;
        }
        fillGapBefore(x, y, screen, out);
        out.moveTo(y, x);
        // A blank shows only its background: the pen's text colour may stay.
        const TerminalPen pen = penFor(cell.attr);
        if (cell.ch != ' ') {
            out.setPen(pen);
        } else if (!out.showsBlankAs(pen)) {
            out.setPen(out.blankPen(pen));
        }
        out.put(glyphs_[cell.ch]);
        shown.cell(y, x) = cell;
        shown.isKnown(y, x) = true;
        ++cells;
    }
}

void TerminalBackend::drawChanges(const Console& screen, TerminalOutput& out, Shown& shown,
                                  long& cells) const {
    for (int y = 0; y < lines_; ++y)
        drawLine(screen, y, out, shown, cells);
}

// The screen cleared in the look of its commonest blank, where the terminal can clear
// in that look; what is not blank is drawn afterwards.
void TerminalBackend::clearFirst(const Console& screen, TerminalOutput& out, Shown& shown) const {
    int count[256] = {};
    for (int y = 0; y < lines_; ++y)
        for (int x = 0; x < columns_; ++x) {
            const ScreenCell& cell = screen.cells[y][x];
            if (cell.ch == ' ' && out.canErase(penFor(cell.attr))) ++count[cell.attr];
        }
    int commonest = 0;
    for (int a = 1; a < 256; ++a)
        if (count[a] > count[commonest]) commonest = a;
    if (count[commonest] == 0) return;
    out.setPen(penFor(static_cast<std::uint8_t>(commonest)));
    out.clearScreen();
    const ScreenCell blank{' ', static_cast<std::uint8_t>(commonest)};
    for (int y = 0; y < lines_; ++y)
        for (int x = 0; x < columns_; ++x) {
            shown.cell(y, x) = blank;
            shown.isKnown(y, x) = true;
        }
}

// How far the contents of the scroll area moved since they were shown: lines up (> 0)
// or down (< 0), the shift that finds the most of its lines of more than one look on
// the terminal, where it finds more than none does; 0 otherwise. Lines of one look
// (blank ones) are cheap anywhere and do not count.
int TerminalBackend::scrollFound(const Console& screen) const {
    const ScreenRect& area = screen.scrollArea;
    // Whole lines of the window scroll: only where the screen is as wide as the window.
    if (!area.onScreen() || area.height() < 3 || area.bottom > lines_ || columns_ != COLS) return 0;
    const int top = area.top - 1, bottom = area.bottom - 1;
    const int left = area.left - 1, right = area.right - 1;
    std::vector<char> varied(std::size_t(lines_), 0);
    for (int y = top; y <= bottom; ++y)
        for (int x = left + 1; x <= right && !varied[y]; ++x)
            varied[y] = !(screen.cells[y][x] == screen.cells[y][left]);
    auto same = [&](int y, int from) {
        if (!varied[y]) return false;
        for (int x = left; x <= right; ++x)
            if (!shown_.isKnown(from, x) || !(shown_.cell(from, x) == screen.cells[y][x]))
                return false;
        return true;
    };
    int unmoved = 0;
    for (int y = top; y <= bottom; ++y)
        unmoved += same(y, y);
    int best = 0, bestFound = unmoved;
    for (int n = 1; n < area.height(); ++n) {
        int up = 0, down = 0;
        for (int y = top; y + n <= bottom; ++y) {
            up += same(y, y + n);
            down += same(y + n, y);
        }
        if (up > bestFound) best = n, bestFound = up;
        if (down > bestFound) best = -n, bestFound = down;
    }
    return best;
}

void TerminalBackend::send() {
    const std::string bytes = output_.take();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(outFd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            if (tally_) tally_->bytes += n;
            continue;
        }
        // A signal that ends the program is acted on at the next read; then the rest
        // of the screen no longer matters.
        if (n < 0 && errno == EINTR && !(pendingSignal_ && pendingSignal_())) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd ready{outFd_, POLLOUT, 0};
            if (::poll(&ready, 1, 1000) > 0) continue;
        }
        shadowValid_ = false;
        return;
    }
}

// ncurses clears the terminal (and after a child program or a resize puts its modes
// back); every cell is drawn afterwards.
void TerminalBackend::startAfresh() {
    output_.resetPen();
    send();
    output_.setSize(LINES, COLS);
    erase();
    clearok(curscr, TRUE);
    refresh();
    output_.forget();
}

void TerminalBackend::showTooSmallNotice() {
    output_.resetPen();
    send();
    erase();
    const bool unsaved = leaveAsked_ && hasUnsavedChanges();
    const char* const* lines = unsaved ? kTooSmallUnsaved : kTooSmall;
    const int count = unsaved ? int(std::size(kTooSmallUnsaved)) : int(std::size(kTooSmall));
    for (int i = 0; i < count && i < LINES; ++i)
        mvaddnstr(i, 0, lines[i], COLS > 0 ? COLS : 1);
    curs_set(0);
    refresh();
    output_.forget();
    noticeShown_ = true;
}

void TerminalBackend::present(const Console& screen) {
    last_ = &screen;
    if (!screen_) return;
    if (!fits()) {
        if (!tooSmall_ || !noticeShown_) showTooSmallNotice();
        tooSmall_ = true;
        shadowValid_ = false;
        return;
    }
    const bool whole = tooSmall_ || !shadowValid_;
    if (whole) startAfresh();
    if (mouseWanted_) mouseReports(true);
    tooSmall_ = false;
    leaveAsked_ = false;
    shadowValid_ = true;
    // The cursor is hidden before drawing and shown after it, so that it never runs
    // across the screen.
    const int cursorRow = screen.window.top + screen.cursorY - 2;
    const int cursorColumn = screen.window.left + screen.cursorX - 2;
    // Until the program has laid the screen out for a window that changed size, what
    // fits of the screen is shown.
    const int lines = std::min(screen.height, LINES), columns = std::min(screen.width, COLS);
    lines_ = lines;
    columns_ = columns;
    const bool cursorShown = screen.cursorVisible && cursorRow >= 0 && cursorRow < lines &&
                             cursorColumn >= 0 && cursorColumn < columns;
    if (!cursorShown) curs_set(0);
    if (whole || shown_.lines != lines || shown_.columns != columns) shown_.forget(lines, columns);
    const long cells = drawCheapest(screen, whole);
    // A whole paint draws every cell, cleared or written.
    if (tally_) tally_->cells += whole ? long{lines_} * columns_ : cells;
    if (cursorShown) output_.moveTo(cursorRow, cursorColumn);
    send();
    if (cursorShown) curs_set(1);
}

// The cheapest of the ways to the new screen: cell by cell; on a whole paint, from a
// cleared screen; where the scroll area's contents moved, the terminal scrolling them
// first. Each way is drawn on its own copy of the output and of what is shown.
long TerminalBackend::drawCheapest(const Console& screen, bool whole) {
    struct Plan {
        TerminalOutput out;
        Shown shown;
        long cells = 0;
    };
    Plan best{output_, shown_};
    drawChanges(screen, best.out, best.shown, best.cells);
    auto consider = [&](Plan& plan) {
        drawChanges(screen, plan.out, plan.shown, plan.cells);
        if (plan.out.pending() < best.out.pending()) best = plan;
    };
    // Clearing clears the whole window: only where the screen covers it.
    if (whole && output_.canClear() && lines_ == LINES && columns_ == COLS) {
        Plan cleared{output_, shown_};
        clearFirst(screen, cleared.out, cleared.shown);
        consider(cleared);
    } else if (const int n = output_.canScroll() ? scrollFound(screen) : 0) {
        const int top = screen.scrollArea.top - 1, bottom = screen.scrollArea.bottom - 1;
        Plan scrolled{output_, shown_};
        scrolled.out.scrollLines(top, bottom, n);
        scrolled.shown.scrollLines(top, bottom, n);
        consider(scrolled);
    }
    output_ = best.out;
    shown_ = best.shown;
    return best.cells;
}

// Whole lines move, whatever stands beside the area; the lines that come in are blank
// in a look not known here.
void TerminalBackend::Shown::scrollLines(int top, int bottom, int n) {
    if (n > 0) {
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < columns; ++x) {
                const bool from = y + n <= bottom;
                isKnown(y, x) = from && isKnown(y + n, x);
                if (from) cell(y, x) = cell(y + n, x);
            }
    } else {
        for (int y = bottom; y >= top; --y)
            for (int x = 0; x < columns; ++x) {
                const bool from = y + n >= top;
                isKnown(y, x) = from && isKnown(y + n, x);
                if (from) cell(y, x) = cell(y + n, x);
            }
    }
}

void TerminalBackend::presentBeforeKey(const Console& screen) {
    last_ = &screen;
    if (!keyWaiting()) present(screen);
}

// After the key read gave nothing: whether the terminal's input has ended (its other
// side closed, a read error), which is a hang-up whatever signal did or did not arrive.
bool TerminalBackend::inputEnded() {
    pollfd input{inFd_, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return false;
    return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int TerminalBackend::readByte(int timeoutMs) {
    checkSignals();
    timeout(timeoutMs);
    const int c = getch();
    checkSignals();
    if (c == KEY_RESIZE || (c == ERR && tooSmall_ == fits())) {
        // The window changed size: show the whole screen again, or the notice.
        shadowValid_ = false;
        noticeShown_ = false;
        resized_ = true;
        if (last_) present(*last_);
        return -1;
    }
    if (c == ERR && inputEnded()) throw InputEnded{InputEnded::HangUp, 0};
    if (c == ERR || c < 0 || c > 255) return -1;
    return c;
}

// While the notice shows, keys are not acted on; Alt+X leaves, and with unsaved
// changes only when pressed a second time.
void TerminalBackend::keyWhileTooSmall(KeyCode pressed) {
    if (pressed != key::AltX) return;
    if (!hasUnsavedChanges()) throw InputEnded{InputEnded::Leave, 0};
    if (leaveAsked_) throw InputEnded{InputEnded::LeaveUnsaved, 0};
    leaveAsked_ = true;
    showTooSmallNotice();
}

CutSequence TerminalBackend::cutStillExpected() const {
    if (cut_ == CutSequence::None) return cut_;
    return std::chrono::steady_clock::now() - cutAt_ < kCutRestWindow ? cut_ : CutSequence::None;
}

// Reads and decodes bytes until a key is ready in ready_. Input that is no key (a
// stray or unknown sequence) is dropped. False when no byte came within the first
// timeout.
bool TerminalBackend::decodePending(int firstTimeoutMs) {
    while (!ready_) {
        if (resized_ && !tooSmall_) {
            resized_ = false;
            ready_ = key::Resize;
            break;
        }
        if (pending_.empty()) {
            const int byte = readByte(firstTimeoutMs);
            // A resize is told to the program at once, not after the next byte.
            if (byte < 0 && resized_ && !tooSmall_) continue;
            if (byte < 0) return false;
            pending_ += static_cast<char>(byte);
        }
        const CutSequence after = cutStillExpected();
        DecodedKey decoded = decodeKey(pending_, true, after);
        while (decoded.kind == DecodedKey::NeedMore) {
            const int byte = readByte(escDelayMs_);
            if (byte < 0) {
                decoded = decodeKey(pending_, false, after);
                break;
            }
            pending_ += static_cast<char>(byte);
            decoded = decodeKey(pending_, true, after);
        }
        pending_.erase(0, decoded.length ? decoded.length : 1);
        cut_ = decoded.cut;
        if (cut_ != CutSequence::None) cutAt_ = std::chrono::steady_clock::now();
        if (decoded.kind != DecodedKey::Key) continue;
        if (tooSmall_) {
            keyWhileTooSmall(decoded.key);
            continue;
        }
        ready_ = decoded.key;
        readyAt_ = {decoded.x, decoded.y};
    }
    return true;
}

namespace {

// Holds every signal back while it lives, and keeps the mask they were let through by.
struct SignalsHeld {
    sigset_t before;
    SignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &before);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

} // namespace

KeyCode TerminalBackend::waitKey() {
    if (!screen_) throw InputEnded{InputEnded::KeysRanOut, 0};
    // No timer: the program sleeps until the terminal has input or a signal comes. The
    // signals are held back from the last look at the input and at what they noted until
    // the sleep, which lets them through, so that none arrives unseen in between.
    if (idleTask_ && !decodePending(0)) {
        void (*task)() = idleTask_;
        idleTask_ = nullptr;
        task();
    }
    for (;;) {
        const SignalsHeld held;
        if (decodePending(0)) break;
        pollfd ready{inFd_, POLLIN, 0};
        ::ppoll(&ready, 1, nullptr, &held.before);
    }
    const KeyCode pressed = ready_;
    ready_ = 0;
    if (key::isMouse(pressed)) mousePosition = readyAt_;
    return pressed;
}

bool TerminalBackend::keyWaiting() {
    if (!screen_) return false;
    return decodePending(0);
}

bool TerminalBackend::waitKeyFor(int ms) {
    // Without a terminal waitKey ends the run; a key "waits" so that it is called.
    if (!screen_) return true;
    // Keys typed ahead are taken first; the screen is drawn only once none is waiting.
    if (ready_ || !pending_.empty() || decodePending(0)) return true;
    // What the user reads while the program waits is shown first.
    if (last_) present(*last_);
    return decodePending(ms);
}

void TerminalBackend::bell() {
    if (screen_) beep();
}

// Leaves the terminal in its normal modes, the pen reset, the cursor shown and mouse
// reports off; the screen stays as it stands.
void TerminalBackend::releaseTerminal() {
    output_.resetPen();
    send();
    mouseReports(false);
    def_prog_mode();
    curs_set(1);
    endwin();
}

void TerminalBackend::suspend() {
    if (!screen_) return;
    releaseTerminal();
    // The child program starts on a clear screen, at its top-left.
    output_.clearScreen();
    send();
}

void TerminalBackend::resume() {
    if (!screen_) return;
    reset_prog_mode();
    // The next present draws the whole screen, once the program has drawn it anew.
    shadowValid_ = false;
}

// The terminal is given back as the shell left it, with the screen as it stands, and
// taken again with every cell drawn anew once the program is continued.
void TerminalBackend::stopHere() {
    releaseTerminal();
    stops_.stopNow();
    if (stops_.continued) stops_.continued();
    takeTerminalAgain();
}

// After a stop, whoever had the terminal meanwhile may have changed its modes and
// what it shows.
void TerminalBackend::takeTerminalAgain() {
    reset_prog_mode();
    mouseActive_ = false;
    shadowValid_ = false;
    noticeShown_ = false;
    if (last_) present(*last_);
}

void TerminalBackend::stopProgram() {
    if (!screen_ || !stops_.stopNow || !stops_.canStop || !stops_.canStop()) return;
    stopHere();
}
