#include "console/terminal_backend.h"

#include "console/cp437.h"
#include "console/key_decoder.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>

struct ScreenImpl {
    SCREEN* screen;
};

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

void onTerminate(int sig) { pendingSignal = sig; }

// CGA colour numbers to ANSI: red and blue trade places.
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN, COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr const char* kTooSmall = "QUILLOW needs a window of at least 80 x 25. Please enlarge it.";

} // namespace

TerminalBackend::TerminalBackend(std::FILE* out, std::FILE* in, const char* term) {
    std::setlocale(LC_ALL, "");
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (const char* delay = std::getenv("ESCDELAY")) {
        const int ms = std::atoi(delay);
        if (ms > 0 && ms < 5000) escDelayMs_ = ms;
    }
    SCREEN* s = newterm(term, out, in);
    if (!s) return;
    screen_ = new ScreenImpl{s};
    set_term(s);
    raw();
    noecho();
    nonl();
    keypad(stdscr, FALSE); // keys are decoded from the raw bytes
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    if (has_colors()) {
        start_color();
        colours_ = true;
        colourCount_ = COLORS;
    }
    curs_set(0);

    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

TerminalBackend::~TerminalBackend() {
    if (!screen_) return;
    curs_set(1);
    endwin();
    delscreen(screen_->screen);
    delete screen_;
}

void TerminalBackend::checkSignals() {
    const int sig = pendingSignal;
    if (!sig) return;
    // Give the terminal back as it was, then end the way the signal asked.
    curs_set(1);
    endwin();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool TerminalBackend::fits() const { return LINES >= kScreenHeight && COLS >= kScreenWidth; }

short TerminalBackend::pairFor(std::uint8_t attribute) {
    if (pairs_[attribute]) return pairs_[attribute];
    if (nextPair_ >= COLOR_PAIRS) return 0;
    const bool many = colourCount_ >= 16;
    const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x0F;
    const short f = static_cast<short>(kAnsi[fg & 7] + (many && (fg & 8) ? 8 : 0));
    const short b = static_cast<short>(kAnsi[bg & 7] + (many && (bg & 8) ? 8 : 0));
    init_pair(nextPair_, f, b);
    pairs_[attribute] = nextPair_;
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
    ++lastSent_;
}

void TerminalBackend::showTooSmallNotice() {
    erase();
    mvaddnstr(0, 0, kTooSmall, COLS > 0 ? COLS : 1);
    curs_set(0);
    refresh();
}

void TerminalBackend::present(const Console& screen) {
    last_ = &screen;
    lastSent_ = 0;
    if (!screen_) return;
    if (!fits()) {
        if (!tooSmall_) showTooSmallNotice();
        tooSmall_ = true;
        shadowValid_ = false;
        return;
    }
    if (tooSmall_ || !shadowValid_) {
        erase();
        clearok(curscr, TRUE);
    }
    tooSmall_ = false;
    for (int y = 1; y <= kScreenHeight; ++y)
        for (int x = 1; x <= kScreenWidth; ++x) {
            const ScreenCell& cell = screen.cells[y - 1][x - 1];
            if (shadowValid_ && shadow_[y - 1][x - 1] == cell) continue;
            drawCell(x, y, cell);
            shadow_[y - 1][x - 1] = cell;
        }
    shadowValid_ = true;
    totalSent_ += lastSent_;
    history_.push_back(lastSent_);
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
    timeout(timeoutMs);
    const int c = getch();
    checkSignals();
    if (c == KEY_RESIZE || (c == ERR && tooSmall_ == fits())) {
        // The window changed size: show the whole screen again, or the notice.
        shadowValid_ = false;
        if (last_) present(*last_);
        return -1;
    }
    if (c == ERR || c < 0 || c > 255) return -1;
    return c;
}

KeyCode TerminalBackend::waitKey() {
    if (!screen_) return key::Esc;
    for (;;) {
        if (pending_.empty()) {
            const int b = readByte(200);
            if (b >= 0) pending_ += static_cast<char>(b);
            continue;
        }
        DecodedKey d = decodeKey(pending_, true);
        while (d.kind == DecodedKey::NeedMore) {
            const int b = readByte(escDelayMs_);
            if (b < 0) {
                d = decodeKey(pending_, false);
                break;
            }
            pending_ += static_cast<char>(b);
            d = decodeKey(pending_, true);
        }
        pending_.erase(0, d.length ? d.length : 1);
        // Keys typed while the window is too small to show the screen are not acted on.
        if (d.kind == DecodedKey::Key && !tooSmall_) return d.key;
    }
}

bool TerminalBackend::keyWaiting() {
    if (!screen_) return false;
    if (!pending_.empty()) return true;
    const int b = readByte(0);
    if (b < 0) return false;
    pending_ += static_cast<char>(b);
    return true;
}

void TerminalBackend::bell() {
    if (screen_) beep();
}

void TerminalBackend::suspend() {
    if (!screen_) return;
    def_prog_mode();
    curs_set(1);
    endwin();
}

void TerminalBackend::resume() {
    if (!screen_) return;
    reset_prog_mode();
    shadowValid_ = false;
    if (last_) present(*last_);
}
