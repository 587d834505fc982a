#include "console/terminal_backend.h"

#include "console/cp437.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <iterator>
#include <langinfo.h>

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
    std::setlocale(LC_ALL, "");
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
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // keys are decoded from the raw bytes
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        colours_ = true;
        colourCount_ = COLORS;
    }
    curs_set(0);
    if (!fits()) {
        std::fputs(kResizeRequest, out);
        std::fflush(out);
    }
}

TerminalBackend::~TerminalBackend() {
    if (!screen_) return;
    curs_set(1);
    endwin();
    delscreen(screen_->screen);
    delete screen_;
}

void TerminalBackend::checkSignals() {
    if (!pendingSignal_) return;
    if (const int sig = pendingSignal_()) throw InputEnded{InputEnded::Signal, sig};
}

bool TerminalBackend::fits() const {
    return LINES >= kScreenHeight && COLS >= kScreenWidth;
}

// Pairs are made per pair of terminal colours, not per attribute: on an 8-colour
// terminal the bright attributes share the pairs of their base colours, so the 64
// combinations fit its 64 pairs (grey on black is pair 0, the default colours).
short TerminalBackend::pairFor(std::uint8_t attribute) {
    const bool many = colourCount_ >= 16;
    const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
    const short f = static_cast<short>(kAnsi[fg & 7] + (many && (fg & 8) ? 8 : 0));
    const short b = static_cast<short>(kAnsi[bg & 7] + (many && (bg & 8) ? 8 : 0));
    if (f == COLOR_WHITE && b == COLOR_BLACK) return 0;
    short& pair = pairs_[f * 16 + b];
    if (pair) return pair;
    if (nextPair_ >= COLOR_PAIRS) return 0;
    init_pair(nextPair_, f, b);
    pair = nextPair_;
    return nextPair_++;
}

void TerminalBackend::drawCell(int x, int y, const ScreenCell& cell) {
    attr_t attrs = A_NORMAL;
    short pair = 0;
    const int fg = cell.attr & 0x0F, bg = (cell.attr >> 4) & 0x0F;
    if (colours_) {
        pair = pairFor(cell.attr);
        if ((fg & 8) && colourCount_ < 16) attrs |= A_BOLD;
    } else {
        // Without colours: light backgrounds show reversed, bright text bold.
        if (bg != 0) attrs |= A_REVERSE;
        if (fg & 8) attrs |= A_BOLD;
    }
    if (utf8_) {
        wchar_t text[2] = {static_cast<wchar_t>(cp437::kGlyphs[cell.ch]), 0};
        cchar_t cc;
        setcchar(&cc, text, attrs, pair, nullptr);
        mvadd_wch(y - 1, x - 1, &cc);
    } else {
        const chtype c = static_cast<unsigned char>(cp437::asciiLookAlike(cell.ch));
        mvaddch(y - 1, x - 1, c | attrs | COLOR_PAIR(pair));
    }
    ++totalSent_;
}

void TerminalBackend::showTooSmallNotice() {
    erase();
    const bool unsaved = leaveAsked_ && hasUnsavedChanges();
    const char* const* lines = unsaved ? kTooSmallUnsaved : kTooSmall;
    const int count = unsaved ? int(std::size(kTooSmallUnsaved)) : int(std::size(kTooSmall));
    for (int i = 0; i < count && i < LINES; ++i)
        mvaddnstr(i, 0, lines[i], COLS > 0 ? COLS : 1);
    curs_set(0);
    refresh();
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
    if (tooSmall_ || !shadowValid_) {
        erase();
        clearok(curscr, TRUE);
    }
    tooSmall_ = false;
    leaveAsked_ = false;
    for (int y = 1; y <= kScreenHeight; ++y)
        for (int x = 1; x <= kScreenWidth; ++x) {
            const ScreenCell& cell = screen.cells[y - 1][x - 1];
            if (shadowValid_ && shadow_[y - 1][x - 1] == cell) continue;
            drawCell(x, y, cell);
            shadow_[y - 1][x - 1] = cell;
        }
    shadowValid_ = true;
    if (screen.cursorVisible) {
        const int x = screen.window.left + screen.cursorX - 1;
        const int y = screen.window.top + screen.cursorY - 1;
        move(y - 1, x - 1);
        curs_set(1);
    } else {
        curs_set(0);
    }
    refresh();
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
    }
    return true;
}

KeyCode TerminalBackend::waitKey() {
    if (!screen_) throw InputEnded{InputEnded::KeysRanOut, 0};
    while (!decodePending(200)) {
    }
    const KeyCode k = ready_;
    ready_ = 0;
    return k;
}

bool TerminalBackend::keyWaiting() {
    if (!screen_) return false;
    return decodePending(0);
}

void TerminalBackend::bell() {
    if (screen_) beep();
}

void TerminalBackend::suspend() {
    if (!screen_) return;
    def_prog_mode();
    curs_set(1);
    endwin();
    // The child program starts on a clear screen, at its top-left.
    if (const char* clear = tigetstr(const_cast<char*>("clear"));
        clear && clear != reinterpret_cast<const char*>(-1))
        putp(clear);
    std::fflush(stdout);
}

void TerminalBackend::resume() {
    if (!screen_) return;
    reset_prog_mode();
    shadowValid_ = false;
    if (last_) present(*last_);
}
