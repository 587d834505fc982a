#include "console/terminal_backend.h"

#include "console/cp437.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <iterator>
#include <langinfo.h>
#include <csignal>
#include <poll.h>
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
    if (const char* delay = std::getenv("ESCDELAY")) {
        const int ms = std::atoi(delay);
        if (ms > 0 && ms < 5000) escDelayMs_ = ms;
    }
    SCREEN* s = newterm(term, out, in);
    if (!s) {
        failure_ = "unknown terminal type";
        return;
    }
    set_term(s);
    // A terminal that cannot place the cursor (TERM=dumb) would show nothing usable.
    const char* cup = tigetstr(const_cast<char*>("cup"));
    if (cup == nullptr || cup == reinterpret_cast<const char*>(-1)) {
        endwin();
        delscreen(s);
        failure_ = "this terminal cannot place the cursor";
        return;
    }
    screen_ = new ScreenImpl{s};
    for (const char* capability : {"sgr0", "cnorm", "rmcup"}) {
        const char* text = tigetstr(const_cast<char*>(capability));
        if (text && text != reinterpret_cast<const char*>(-1)) resetSequence_ += text;
    }
    outFd_ = fileno(out);
    inFd_ = fileno(in);
    if (const char* xm = tigetstr(const_cast<char*>("XM")); isString(xm)) {
        mouseOn_ = tiparm(xm, 1);
        mouseOff_ = tiparm(xm, 0);
    } else if (isString(tigetstr(const_cast<char*>("kmous")))) {
        mouseOn_ = kMouseOnDefault;
        mouseOff_ = kMouseOffDefault;
    }
    for (int code = 0; code < 256; ++code)
        glyphs_[code] =
            utf8_ ? cp437::toUtf8(static_cast<unsigned char>(code))
                  : std::string(1, cp437::asciiLookAlike(static_cast<unsigned char>(code)));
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
    output_.setUp();
    curs_set(0);
    if (!fits()) {
        std::fputs(kResizeRequest, out);
        std::fflush(out);
    }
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

void TerminalBackend::drawCell(int x, int y, const ScreenCell& cell) {
    output_.moveTo(y - 1, x - 1);
    output_.setPen(penFor(cell.attr));
    output_.put(glyphs_[cell.ch]);
}

// Cells that did not change, between the cursor and the next cell to draw on its line,
// are written again when that is cheaper than moving over them: they must take the
// pen the cursor writes with.
void TerminalBackend::fillGapBefore(int x, int y, const Console& screen) {
    const int from = output_.column();
    if (output_.row() != y - 1 || from < 0 || from >= x - 1) return;
    std::size_t bytes = 0;
    for (int i = from; i < x - 1; ++i) {
        const ScreenCell& cell = screen.cells[y - 1][i];
        if (!output_.penIs(penFor(cell.attr))) return;
        bytes += glyphs_[cell.ch].size();
    }
    if (bytes >= output_.moveCost(y - 1, x - 1)) return;
    for (int i = from; i < x - 1; ++i)
        output_.put(glyphs_[screen.cells[y - 1][i].ch]);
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
    const bool cursorShown = screen.cursorVisible && cursorRow >= 0 && cursorRow < kScreenHeight &&
                             cursorColumn >= 0 && cursorColumn < kScreenWidth;
    if (!cursorShown) curs_set(0);
    for (int y = 1; y <= kScreenHeight; ++y)
        for (int x = 1; x <= kScreenWidth; ++x) {
            const ScreenCell& cell = screen.cells[y - 1][x - 1];
            if (!whole && shadow_[y - 1][x - 1] == cell) continue;
            if (!whole) fillGapBefore(x, y, screen);
            drawCell(x, y, cell);
            shadow_[y - 1][x - 1] = cell;
            if (tally_) ++tally_->cells;
        }
    if (cursorShown) output_.moveTo(cursorRow, cursorColumn);
    send();
    if (cursorShown) curs_set(1);
}

void TerminalBackend::presentBeforeKey(const Console& screen) {
    last_ = &screen;
    if (!keyWaiting()) present(screen);
}

// After the key read gave nothing: whether the terminal's input has ended (its other
// side closed, a read error), which is a hang-up whatever signal did or did not arrive.
bool TerminalBackend::inputEnded() {
    pollfd p{inFd_, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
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
        if (last_) present(*last_);
        return -1;
    }
    if (c == ERR && inputEnded()) throw InputEnded{InputEnded::HangUp, 0};
    if (c == ERR || c < 0 || c > 255) return -1;
    return c;
}

// While the notice shows, keys are not acted on; Alt+X leaves, and with unsaved
// changes only when pressed a second time.
void TerminalBackend::keyWhileTooSmall(KeyCode k) {
    if (k != key::AltX) return;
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
        if (pending_.empty()) {
            const int b = readByte(firstTimeoutMs);
            if (b < 0) return false;
            pending_ += static_cast<char>(b);
        }
        const CutSequence after = cutStillExpected();
        DecodedKey d = decodeKey(pending_, true, after);
        while (d.kind == DecodedKey::NeedMore) {
            const int b = readByte(escDelayMs_);
            if (b < 0) {
                d = decodeKey(pending_, false, after);
                break;
            }
            pending_ += static_cast<char>(b);
            d = decodeKey(pending_, true, after);
        }
        pending_.erase(0, d.length ? d.length : 1);
        cut_ = d.cut;
        if (cut_ != CutSequence::None) cutAt_ = std::chrono::steady_clock::now();
        if (d.kind != DecodedKey::Key) continue;
        if (tooSmall_) {
            keyWhileTooSmall(d.key);
            continue;
        }
        ready_ = d.key;
        readyAt_ = {d.x, d.y};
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
    for (;;) {
        const SignalsHeld held;
        if (decodePending(0)) break;
        pollfd ready{inFd_, POLLIN, 0};
        ::ppoll(&ready, 1, nullptr, &held.before);
    }
    const KeyCode k = ready_;
    ready_ = 0;
    if (key::isMouse(k)) mousePosition = readyAt_;
    return k;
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
