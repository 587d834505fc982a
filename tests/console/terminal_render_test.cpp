// What a terminal shows: the program runs on the terminal backend over a pseudo-terminal,
// everything the backend sends is fed into a terminal emulator, and each time the
// program waits for a key every cell the emulator shows is compared with the screen
// buffer: the glyph, the colours, bold and reverse.

#include "harness.h"

#include "console/cp437.h"
#include "console/terminal_backend.h"
#include "editing/cursor.h"
#include "files/chart_file_fixture.h"
#include "shell/startup.h"
#include "ui/help_viewer.h"

#include <vterm.h>

#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A pseudo-terminal, 80 x 25 unless asked; what the program sends is collected as it
// arrives.
class Pty {
  public:
    explicit Pty(int lines = kScreenHeight, int columns = kScreenWidth) {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(lines);
        size.ws_col = static_cast<unsigned short>(columns);
        ok = ::openpty(&master_, &slave_, nullptr, nullptr, &size) == 0;
        if (!ok) return;
        out = ::fdopen(::dup(slave_), "w");
        in = ::fdopen(::dup(slave_), "r");
        drainer_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n <= 0) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(buffer, static_cast<std::size_t>(n));
            }
        });
    }
    ~Pty() {
        if (!ok) return;
        stop_ = true;
        drainer_.join();
        std::fclose(out);
        std::fclose(in);
        ::close(slave_);
        ::close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // The terminal's window takes a new size, as when the user drags its edge.
    void resize(int lines, int columns) const {
        winsize size{};
        size.ws_row = static_cast<unsigned short>(lines);
        size.ws_col = static_cast<unsigned short>(columns);
        EXPECT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
    }

    // Keys typed on the terminal's keyboard.
    void type(std::string_view bytes) const {
        EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // The bytes sent since the last call. A mark written behind the program's output
    // tells when all of it has come through the terminal.
    std::string takeSent() {
        static constexpr std::string_view kMark = "\x1b]0;quillow-test-mark\x07";
        EXPECT_EQ(::write(slave_, kMark.data(), kMark.size()), static_cast<ssize_t>(kMark.size()));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                const std::size_t at = received_.find(kMark);
                if (at != std::string::npos) {
                    std::string sent = received_.substr(0, at);
                    received_.erase(0, at + kMark.size());
                    return sent;
                }
            }
            std::this_thread::sleep_for(2ms);
        }
        ADD_FAILURE() << "the terminal output did not come through";
        return {};
    }

    bool ok = false;
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;

  private:
    int master_ = -1, slave_ = -1;
    std::thread drainer_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
};

// Sits between the program and the terminal backend: keeps the screen last shown and
// the keys read, and lets the test act each time the program waits for a key.
class WatchedTerminal : public ConsoleBackend {
  public:
    explicit WatchedTerminal(TerminalBackend& terminal) : terminal_(terminal) {}

    void present(const Console& screen) override {
        shown = screen;
        terminal_.present(screen);
    }
    KeyCode waitKey() override {
        if (beforeEachKey) beforeEachKey(waits++);
        const KeyCode k = terminal_.waitKey();
        keys.push_back(k);
        return k;
    }
    void presentBeforeKey(const Console& screen) override {
        shown = screen;
        terminal_.presentBeforeKey(screen);
    }
    bool keyWaiting() override { return terminal_.keyWaiting(); }
    void bell() override { terminal_.bell(); }
    int displayMode() override { return terminal_.displayMode(); }
    WindowSize windowSize() override { return terminal_.windowSize(); }
    void suspend() override { terminal_.suspend(); }
    void resume() override { terminal_.resume(); }

    Console shown;
    std::vector<KeyCode> keys;
    int waits = 0;
    std::function<void(int wait)> beforeEachKey;

  private:
    TerminalBackend& terminal_;
};

// CGA colour numbers as ANSI palette indexes.
constexpr std::array<int, 8> kAnsiOfCga = {0, 4, 2, 6, 1, 5, 3, 7};

struct Look {
    char32_t glyph = ' ';
    int fg = -1, bg = -1; // palette index, -1 for the terminal's default colour
    bool bold = false, reverse = false;
    bool operator==(const Look&) const = default;
};

std::string describe(const Look& l) {
    char text[96];
    std::snprintf(text, sizeof text, "U+%04X fg %d bg %d%s%s", static_cast<unsigned>(l.glyph), l.fg,
                  l.bg, l.bold ? " bold" : "", l.reverse ? " reverse" : "");
    return text;
}

std::string cursorPlace(bool shown, std::pair<int, int> at) {
    return std::string(shown ? "shown" : "hidden") + " at (" + std::to_string(at.first) + "," +
           std::to_string(at.second) + ")";
}

struct TerminalKind {
    bool utf8;
    int colours; // 0, 8 or 256
};

// How a cell must look on the terminal.
Look expectedLook(const ScreenCell& cell, TerminalKind kind) {
    Look l;
    l.glyph = kind.utf8 ? cp437::kGlyphs[cell.ch]
                        : static_cast<unsigned char>(cp437::asciiLookAlike(cell.ch));
    const int fg = cell.attr & 0x0F, bg = cell.attr >> 4 & 0x0F;
    if (kind.colours == 0) {
        // Light backgrounds show reversed, bright text bold.
        l.reverse = bg != 0;
        l.bold = (fg & 8) != 0;
        return l;
    }
    const bool bright = kind.colours >= 16;
    l.fg = kAnsiOfCga[fg & 7] + (bright && (fg & 8) ? 8 : 0);
    l.bg = kAnsiOfCga[bg & 7] + (bright && (bg & 8) ? 8 : 0);
    l.bold = !bright && (fg & 8);
    return l;
}

// A terminal emulator fed with the program's output.
class Emulator {
    static int onProperty(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<Emulator*>(user)->cursorShown_ = value->boolean != 0;
        return 1;
    }
    static constexpr VTermScreenCallbacks kCallbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = onProperty;
        return c;
    }();

  public:
    // bce false: a terminal whose erases leave its own background, whatever the pen's.
    explicit Emulator(bool utf8, int lines = kScreenHeight, int columns = kScreenWidth,
                      bool bce = true)
        : vt_(vterm_new(lines, columns)), bce_(bce) {
        vterm_set_utf8(vt_, utf8);
        screen_ = vterm_obtain_screen(vt_);
        vterm_screen_set_callbacks(screen_, &kCallbacks, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        state_ = vterm_obtain_state(vt_);
        vterm_state_set_bold_highbright(state_, 0); // bold is an attribute, not a colour
    }
    ~Emulator() { vterm_free(vt_); }
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // The emulator itself erases in the pen's background: without bce, each sequence
    // that erases (or fills what it moves in) goes with the background reset around it.
    void feed(const std::string& bytes) {
        std::size_t from = 0;
        for (std::size_t at = 0; !bce_ && at + 1 < bytes.size(); ++at) {
            if (bytes[at] != '\x1b' || bytes[at + 1] != '[') continue;
            std::size_t end = at + 2;
            while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e))
                ++end;
            if (end == bytes.size()) break;
            if (std::string_view("KJX@LMPST").find(bytes[end]) != std::string_view::npos) {
                write(bytes.substr(from, at - from));
                eraseInOwnBackground(bytes.substr(at, end + 1 - at));
                from = end + 1;
            }
            at = end;
        }
        write(bytes.substr(from));
    }
    void resize(int lines, int columns) { vterm_set_size(vt_, lines, columns); }

    Look look(int x, int y) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{y - 1, x - 1}, &cell);
        Look l;
        l.glyph = cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
        l.fg = paletteIndex(cell.fg);
        l.bg = paletteIndex(cell.bg);
        l.bold = cell.attrs.bold;
        l.reverse = cell.attrs.reverse;
        return l;
    }

    bool cursorShown() const { return cursorShown_; }
    // 1-based screen column and line.
    std::pair<int, int> cursor() const {
        VTermPos pos;
        vterm_state_get_cursorpos(state_, &pos);
        return {pos.col + 1, pos.row + 1};
    }

  private:
    void write(const std::string& bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    void eraseInOwnBackground(const std::string& erase) {
        VTermValue pen{};
        vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &pen);
        if (VTERM_COLOR_IS_DEFAULT_BG(&pen.color)) {
            write(erase);
            return;
        }
        char back[32];
        if (VTERM_COLOR_IS_INDEXED(&pen.color))
            std::snprintf(back, sizeof back, "\x1b[48;5;%dm", pen.color.indexed.idx);
        else
            std::snprintf(back, sizeof back, "\x1b[48;2;%d;%d;%dm", pen.color.rgb.red,
                          pen.color.rgb.green, pen.color.rgb.blue);
        write("\x1b[49m" + erase + back);
    }

    // A colour given as RGB is matched against the palette, the first 16 first.
    int paletteIndex(const VTermColor& c) const {
        if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
        if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
        for (int i = 0; i < 256; ++i) {
            VTermColor p;
            vterm_state_get_palette_color(state_, i, &p);
            vterm_state_convert_color_to_rgb(state_, &p);
            if (p.rgb.red == c.rgb.red && p.rgb.green == c.rgb.green && p.rgb.blue == c.rgb.blue)
                return i;
        }
        return -2;
    }

    VTerm* vt_;
    bool bce_;
    VTermScreen* screen_;
    VTermState* state_;
    bool cursorShown_ = true;
};

struct RenderCase {
    const char* name;
    const char* config;
    const char* term;
    const char* locale;
    TerminalKind kind;
    bool hidesCursor; // vt100 has no way to hide the cursor
    // ansi scrolls after its bottom-right cell and cannot turn wrapping off, so that cell
    // is left alone there.
    bool writesLastCell = true;
    bool bce = true; // erases in the pen's background
};

constexpr const char* kColourCnf = "0 0 \x0f LPT1";
constexpr const char* kMonochromeCnf = "1 0 \x0f LPT1";

const RenderCase kRenderCases[] = {
    {"colour, 256 colours", kColourCnf, "xterm-256color", "C.UTF-8", {true, 256}, true},
    {"colour, 8 colours: bright as bold", kColourCnf, "xterm", "C.UTF-8", {true, 8}, true},
    {"monochrome, 256 colours", kMonochromeCnf, "xterm-256color", "C.UTF-8", {true, 256}, true},
    {"no colours: light as reverse", kMonochromeCnf, "vt100", "C.UTF-8", {true, 0}, false},
    {"ASCII look-alikes, 256 colours", kColourCnf, "xterm-256color", "C", {false, 256}, true},
    {"ASCII look-alikes, no colours", kMonochromeCnf, "vt100", "C", {false, 0}, false},
    {"cud1 not a line feed (ansi)", kColourCnf, "ansi", "C.UTF-8", {true, 8}, false, false},
    {"colours, erases without them (screen)",
     kColourCnf,
     "screen-256color",
     "C.UTF-8",
     {true, 256},
     true,
     true,
     false},
};

// The cells (at most 4 reported) and the cursor where the emulator differs from the
// screen buffer; their count.
int differences(const Emulator& emulator, const Console& shown, const RenderCase& c,
                std::string& report) {
    int wrong = 0;
    for (int y = 1; y <= shown.height; ++y)
        for (int x = 1; x <= shown.width; ++x) {
            if (!c.writesLastCell && y == shown.height && x == shown.width) continue;
            const ScreenCell& cell = shown.cells[y - 1][x - 1];
            const Look want = expectedLook(cell, c.kind);
            const Look got = emulator.look(x, y);
            // A blank shows only its background: its text colour and weight do not show.
            const bool blankAlike = want.glyph == U' ' && got.glyph == U' ' && want.bg == got.bg &&
                                    want.reverse == got.reverse;
            if (got == want || blankAlike || ++wrong > 4) continue;
            char where[64];
            std::snprintf(where, sizeof where, "\n  (%d,%d) code 0x%02X attr 0x%02X: ", x, y,
                          cell.ch, cell.attr);
            report += where + describe(got) + ", want " + describe(want);
        }
    // The cursor stands where the program puts it, and only while it shows it.
    const std::pair<int, int> at{shown.window.left + shown.cursorX - 1,
                                 shown.window.top + shown.cursorY - 1};
    if ((shown.cursorVisible && (!emulator.cursorShown() || emulator.cursor() != at)) ||
        (!shown.cursorVisible && c.hidesCursor && emulator.cursorShown())) {
        ++wrong;
        report += "\n  cursor " + cursorPlace(emulator.cursorShown(), emulator.cursor()) +
                  ", want " + cursorPlace(shown.cursorVisible, at);
    }
    return wrong;
}

// One key typed each time the program waits: title, a process on A1, Right, a
// decision on B1, Down, a multi-document on B2 (Alt+1), text typed into it (Alt+T, "Hi",
// Enter), help (F1), its next page, Esc, the symbol keys page (Alt+K), Esc, and the
// command interpreter (F8), after which the whole screen is drawn again.
const char* const kKeys[] = {" ",     "1",     "\x1b[C", "2",       "\x1b[B", "\0331",
                             "\x1bt", "H",     "i",      "\r",      "\x1bOP", "\x1b[6~",
                             "\x1b",  "\x1bk", "\x1b",   "\x1b[19~"};
// Before this key the window shrinks to 80 x 24, which shows the notice, and then
// grows back, which shows the screen again.
constexpr int kResizeBeforeKey = 13;

// The shipped help with a first page of every code page 437 character in all 256
// attributes: bright text, the red/blue exchange and each glyph reach the terminal
// through the help viewer, and an 8-colour terminal must not run out of colour pairs.
std::string helpWithEveryCharacter(std::string shipped) {
    for (int i = 0; i < kHelpPageBytes / 2; ++i) {
        shipped[2 * i] = static_cast<char>(i % 256);
        shipped[2 * i + 1] = static_cast<char>((i * 7) % 256);
    }
    return shipped;
}

class TerminalRenderTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (const char* name : {"LC_ALL", "ESCDELAY", "COMSPEC"})
            if (const char* value = std::getenv(name)) savedEnv_.emplace_back(name, value);
    }
    void TearDown() override {
        ::unsetenv("LC_ALL");
        ::unsetenv("ESCDELAY");
        ::unsetenv("COMSPEC");
        for (const auto& [name, value] : savedEnv_)
            ::setenv(name.c_str(), value.c_str(), 1);
        ProgramTest::TearDown();
    }

  private:
    std::vector<std::pair<std::string, std::string>> savedEnv_;
};

TEST_F(TerminalRenderTest, EveryCellShownMatchesTheScreenBuffer) {
    for (const RenderCase& c : kRenderCases) {
        SCOPED_TRACE(c.name);
        restart();
        writeFile("QLW.CNF", c.config);
        writeFile("QLW.HLP", helpWithEveryCharacter(shippedFile("QLW.HLP")));
        ::setenv("LC_ALL", c.locale, 1);
        Pty pty;
        ASSERT_TRUE(pty.ok);
        Emulator emulator(c.kind.utf8, kScreenHeight, kScreenWidth, c.bce);
        TerminalBackend terminal(pty.out, pty.in, c.term);
        ASSERT_TRUE(terminal.ok());
        ASSERT_EQ(terminal.displayMode(), c.kind.colours ? 3 : 7);
        WatchedTerminal watched(terminal);

        ::setenv("COMSPEC", "/bin/true", 1);
        std::thread resizer;
        std::array<bool, 256> attributesSeen{};
        int wrongScreens = 0, cursorScreens = 0;
        std::string firstWrong;
        watched.beforeEachKey = [&](int wait) {
            emulator.feed(pty.takeSent());
            const Console& shown = watched.shown;
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x)
                    attributesSeen[shown.cells[y][x].attr] = true;
            std::string report;
            const int wrong = differences(emulator, shown, c, report);
            if (shown.cursorVisible) ++cursorScreens;
            if (wrong && !wrongScreens++)
                firstWrong = "screen " + std::to_string(wait) + ": " + std::to_string(wrong) +
                             " differences" + report;
            if (wait >= static_cast<int>(std::size(kKeys))) throw InputEnded{};
            if (wait != kResizeBeforeKey) {
                pty.type(kKeys[wait]);
                return;
            }
            // ncurses learns of a new size from SIGWINCH, which must reach the thread
            // that waits for the key.
            pty.resize(kScreenHeight - 1, kScreenWidth);
            ::raise(SIGWINCH);
            resizer = std::thread([&pty, waiter = ::pthread_self(), key = kKeys[wait]] {
                std::this_thread::sleep_for(300ms);
                pty.resize(kScreenHeight, kScreenWidth);
                ::pthread_kill(waiter, SIGWINCH);
                std::this_thread::sleep_for(300ms);
                pty.type(key);
            });
        };
        setConsoleBackend(&watched);
        EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), kInputEnded);
        setConsoleBackend(&keys);
        if (resizer.joinable()) resizer.join();
        EXPECT_EQ(wrongScreens, 0)
            << "of " << watched.waits << " screens; the first, " << firstWrong;

        // Every key was read and acted on: each screen in between was compared.
        EXPECT_EQ(watched.waits, static_cast<int>(std::size(kKeys)) + 1);
        ASSERT_GE(watched.keys.size(), 13u);
        EXPECT_EQ(watched.keys[5], key::altDigit(1));
        EXPECT_EQ(watched.keys[10], key::F1);
        EXPECT_EQ(watched.keys.back(), key::F8);
        // The screens held the cursor, bright text, light backgrounds, red and blue.
        bool bright = false, light = false, red = false, blue = false;
        for (int a = 0; a < 256; ++a) {
            if (!attributesSeen[a]) continue;
            bright |= (a & 8) != 0;
            light |= (a >> 4) == 7;
            red |= (a & 7) == 4 || (a >> 4 & 7) == 4;
            blue |= (a & 7) == 1 || (a >> 4 & 7) == 1;
        }
        EXPECT_GT(cursorScreens, 0);
        EXPECT_TRUE(bright);
        EXPECT_TRUE(light);
        EXPECT_TRUE(red);
        EXPECT_TRUE(blue);
    }
}

// The whole window: a screen of 160 x 50 shown cell for cell through the chart, help, a
// dialog and the menus; then the window takes another size (nullptr: no key, the window
// becomes 124 x 37), and the screen laid out anew for it is shown cell for cell too, up
// to the full redraw after F8.
const char* const kWideKeys[] = {" ",      "1",    "\x1b[C", "2",      "\x1b[6~",  "3",
                                 "\x1bOP", "\x1b", "\x1bg",  "\x1b",   "\x1b[21~", "\r",
                                 "\x1b",   "\x1b", nullptr,  "\x1b[B", "4",        "\x1b[19~"};

TEST_F(TerminalRenderTest, TheWholeWindowIsShownCellForCellAndAgainAfterAResize) {
    const RenderCase& c = kRenderCases[0];
    writeFile("QLW.CNF", c.config);
    useShippedData();
    ::setenv("LC_ALL", c.locale, 1);
    ::setenv("COMSPEC", "/bin/true", 1);
    Pty pty(50, 160);
    ASSERT_TRUE(pty.ok);
    Emulator emulator(true, 50, 160);
    TerminalBackend terminal(pty.out, pty.in, c.term);
    ASSERT_TRUE(terminal.ok());
    WatchedTerminal watched(terminal);
    int wrongScreens = 0;
    std::string firstWrong;
    std::vector<std::pair<int, int>> sizes;
    watched.beforeEachKey = [&](int wait) {
        emulator.feed(pty.takeSent());
        const Console& shown = watched.shown;
        sizes.emplace_back(shown.width, shown.height);
        std::string report;
        const int wrong = differences(emulator, shown, c, report);
        if (wrong && !wrongScreens++)
            firstWrong = "screen " + std::to_string(wait) + ": " + std::to_string(wrong) +
                         " differences" + report;
        if (wait >= static_cast<int>(std::size(kWideKeys))) throw InputEnded{};
        if (kWideKeys[wait]) {
            pty.type(kWideKeys[wait]);
            return;
        }
        pty.resize(37, 124);
        emulator.resize(37, 124);
        ::raise(SIGWINCH);
    };
    setConsoleBackend(&watched);
    EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), kInputEnded);
    setConsoleBackend(&keys);
    EXPECT_EQ(wrongScreens, 0) << "of " << watched.waits << " screens; the first, " << firstWrong;
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), (std::pair{160, 50}));
    EXPECT_EQ(sizes.back(), (std::pair{124, 37}));
    EXPECT_EQ(watched.keys[14], key::Resize);
    EXPECT_EQ(watched.keys.back(), key::F8);
}

// The backend sends only what changed, and that with the fewest moves and colour
// changes: screens of scattered changes check every way it takes. Runs of cells
// change between unchanged ones of the same or another look (which may be written
// again, or not), at the right margin and in the bottom-right corner, through bright
// and light colours that switch attributes on and off; the cursor comes and goes.
TEST_F(TerminalRenderTest, ScatteredChangesAreShownExactly) {
    constexpr std::uint8_t kFewAttributes[] = {0x07, 0x17, 0x71, 0x4F, 0x0F, 0x70};
    for (const RenderCase& c : kRenderCases) {
        SCOPED_TRACE(c.name);
        ::setenv("LC_ALL", c.locale, 1);
        Pty pty;
        ASSERT_TRUE(pty.ok);
        Emulator emulator(c.kind.utf8, kScreenHeight, kScreenWidth, c.bce);
        TerminalBackend terminal(pty.out, pty.in, c.term);
        ASSERT_TRUE(terminal.ok());
        Console screen{};
        std::mt19937 random(7);
        auto below = [&random](int n) { return static_cast<int>(random() % unsigned(n)); };
        int wrongScreens = 0;
        std::string firstWrong;
        for (int round = 0; round < 60; ++round) {
            for (int run = below(40) + 1; run > 0; --run) {
                const int y = below(kScreenHeight), length = below(6) + 1;
                const int x = round % 5 == 0 ? kScreenWidth - length : below(kScreenWidth);
                const int gap = below(4);
                const std::uint8_t attr = below(3) ? kFewAttributes[below(6)] : below(256);
                for (int i = 0; i < length && x + i < kScreenWidth; ++i) {
                    // Every other stretch leaves cells between the changed ones.
                    if (gap && i % (gap + 1) == gap) continue;
                    screen.cells[y][x + i] = {static_cast<std::uint8_t>(below(256)), attr};
                }
            }
            if (round % 7 == 0)
                screen.cells[kScreenHeight - 1][kScreenWidth - 1] = {
                    static_cast<std::uint8_t>(below(256)), kFewAttributes[below(6)]};
            screen.cursorVisible = below(2);
            screen.cursorX = below(kScreenWidth) + 1;
            screen.cursorY = below(kScreenHeight) + 1;
            terminal.present(screen);
            emulator.feed(pty.takeSent());
            std::string report;
            const int wrong = differences(emulator, screen, c, report);
            if (wrong && !wrongScreens++)
                firstWrong = "screen " + std::to_string(round) + ": " + std::to_string(wrong) +
                             " differences" + report;
        }
        EXPECT_EQ(wrongScreens, 0) << "of 60 screens; the first, " << firstWrong;
    }
}

// A chart of text in every cell, moved through so that the view scrolls a row at a time
// both ways and by pages, rows deleted and inserted under the view, a vertical line laid
// down a column, cells cleared and the chart emptied: whatever the terminal is made to
// scroll, erase or feed, it ends showing what the buffer holds, on a terminal without a
// scroll region (ansi) and one that erases without the background colour (vt100) too.
TEST_F(TerminalRenderTest, ScrollsErasesAndLineFeedsShowTheSameScreen) {
    std::string chart;
    std::mt19937 random(11);
    for (int row = 0; row < 99; ++row)
        for (int column = 0; column < 6; ++column) {
            if (column == 3 && row > 0) continue;
            std::string text;
            for (int n = static_cast<int>(random() % 60) + 60; n > 0; --n)
                text += static_cast<char>('a' + random() % 26);
            chart += fileRecord(1 + (row + column) % 7, text, column, row);
        }
    const std::vector<std::string> steps = {" ",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[A",
                                            "\x1b[A",
                                            "\x1b[A",
                                            "\x1b[A",
                                            "\x1b[A",
                                            "\x1b[6~",
                                            "\x1b[5~",
                                            "\x1b[C",
                                            "\x1b[C",
                                            "\x1b[C",
                                            "\x1b[1;5H",
                                            "\x1bj",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\x1b[B",
                                            "\r",
                                            "\x1b[D",
                                            "\x1b[3~",
                                            "\x1b[D",
                                            "\x1b[3~",
                                            "\x1b"
                                            "d",
                                            "r",
                                            "\x1bi",
                                            "r",
                                            "\x1b[F",
                                            "\x1b[3~",
                                            "\x1b[1;5F",
                                            "\x1bOS",
                                            "n"};
    for (const RenderCase& c : kRenderCases) {
        SCOPED_TRACE(c.name);
        restart();
        writeFile("QLW.CNF", c.config);
        writeFile("TEXT.FLW", chart);
        ::setenv("LC_ALL", c.locale, 1);
        Pty pty;
        ASSERT_TRUE(pty.ok);
        Emulator emulator(c.kind.utf8, kScreenHeight, kScreenWidth, c.bce);
        TerminalBackend terminal(pty.out, pty.in, c.term);
        ASSERT_TRUE(terminal.ok());
        WatchedTerminal watched(terminal);
        int wrongScreens = 0;
        std::string firstWrong;
        std::vector<std::string> sent;
        watched.beforeEachKey = [&](int wait) {
            sent.push_back(pty.takeSent());
            emulator.feed(sent.back());
            std::string report;
            const int wrong = differences(emulator, watched.shown, c, report);
            if (wrong && !wrongScreens++)
                firstWrong = "screen " + std::to_string(wait) + ": " + std::to_string(wrong) +
                             " differences" + report;
            if (wait >= static_cast<int>(steps.size())) throw InputEnded{};
            pty.type(steps[static_cast<std::size_t>(wait)]);
        };
        setConsoleBackend(&watched);
        EXPECT_EQ(runQuillow(2, std::vector<const char*>{"quillow", "TEXT.FLW", nullptr}.data()),
                  kInputEnded);
        setConsoleBackend(&keys);
        EXPECT_EQ(wrongScreens, 0)
            << "of " << watched.waits << " screens; the first, " << firstWrong;
        ASSERT_EQ(sent.size(), steps.size() + 1);
        // The fourth and fifth Down scroll the view a row each, the fourth and fifth Up
        // back: where the terminal has a scroll region, it moves the chart area's lines.
        const bool region = std::string_view(c.term) != "ansi";
        // The line laid down column D goes from line to line by line feeds.
        const std::string& line = sent[25];
        EXPECT_EQ(line.find('\n') != std::string::npos, region) << line.size();
        for (const std::size_t step : {5u, 6u, 10u, 11u}) {
            SCOPED_TRACE(step);
            const bool scrolled = sent[step].find("\x1b[1;24r") != std::string::npos;
            EXPECT_EQ(scrolled, region);
            if (region) {
                EXPECT_NE(sent[step].find("\x1b[1;25r"), std::string::npos);
            }
        }
    }
}

struct EscCase {
    const char* escDelay; // nullptr for the default
    std::chrono::milliseconds gap;
    std::vector<KeyCode> keys;
};

TEST_F(TerminalRenderTest, EscThenALetterIsAltOnlyWithinTheEscDelay) {
    const EscCase cases[] = {
        // 'x' 200 ms after Esc is still Alt+X when the pause is 1000 ms: the program ends.
        {"1000", 200ms, {' ', key::AltX}},
        // With the default 50 ms, 'x' 400 ms later is a key of its own; Alt+X then ends it.
        {nullptr, 400ms, {' ', key::Esc, 'x', key::AltX}},
    };
    for (const EscCase& c : cases) {
        SCOPED_TRACE(c.escDelay ? c.escDelay : "default");
        restart();
        writeFile("QLW.CNF", "0 0 \x0f LPT1");
        ::setenv("LC_ALL", "C.UTF-8", 1);
        if (c.escDelay) {
            ::setenv("ESCDELAY", c.escDelay, 1);
        } else {
            ::unsetenv("ESCDELAY");
        }
        Pty pty;
        ASSERT_TRUE(pty.ok);
        TerminalBackend terminal(pty.out, pty.in, "xterm-256color");
        ASSERT_TRUE(terminal.ok());
        WatchedTerminal watched(terminal);
        std::thread typist;
        watched.beforeEachKey = [&](int wait) {
            if (wait == 0) pty.type(" ");
            if (wait != 1) return;
            // At the chart: Esc now, 'x' after the gap, and later Alt+X in one piece.
            pty.type("\x1b");
            typist = std::thread([&] {
                std::this_thread::sleep_for(c.gap);
                pty.type("x");
                std::this_thread::sleep_for(100ms);
                pty.type("\x1bx");
            });
        };
        setConsoleBackend(&watched);
        EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 0);
        setConsoleBackend(&keys);
        if (typist.joinable()) typist.join();
        EXPECT_EQ(watched.keys, c.keys);
    }
}

// A held key, or keys typed ahead over a slow link: the burst is drawn once, after its
// last key, and the terminal then shows exactly the screen buffer. A message read
// between keys of a burst is still shown.
TEST_F(TerminalRenderTest, ABurstOfKeysIsDrawnOnceAndEndsOnTheSameScreen) {
    const RenderCase& c = kRenderCases[0];
    struct Burst {
        const char* name;
        const char* key;
    };
    for (const Burst burst : {Burst{"Down", "\x1b[B"}, Burst{"PgDn", "\x1b[6~"}}) {
        SCOPED_TRACE(burst.name);
        restart();
        writeFile("QLW.CNF", c.config);
        std::string chart; // every cell holds a symbol and a text: each scroll redraws
        for (int row = 0; row < 99; ++row)
            for (int column = 0; column < 6; ++column)
                chart +=
                    fileRecord(1 + (row + column) % 30, "row " + std::to_string(row), column, row);
        writeFile("FULL.FLW", chart);
        ::setenv("LC_ALL", c.locale, 1);
        Pty pty;
        ASSERT_TRUE(pty.ok);
        Emulator emulator(c.kind.utf8, kScreenHeight, kScreenWidth, c.bce);
        TerminalBackend terminal(pty.out, pty.in, c.term);
        ASSERT_TRUE(terminal.ok());
        OutputTally tally;
        terminal.countSentInto(&tally);
        WatchedTerminal watched(terminal);
        long before = 0, burstBytes = -1;
        Console afterBurst{};
        std::string wrong;
        watched.beforeEachKey = [&](int wait) {
            if (wait == 0) pty.type(" ");
            if (wait == 1) {
                before = tally.bytes;
                std::string keys;
                for (int i = 0; i < 200; ++i)
                    keys += burst.key;
                pty.type(keys);
            }
            if (wait == 201) {
                burstBytes = tally.bytes - before;
                afterBurst = watched.shown;
                emulator.feed(pty.takeSent());
                differences(emulator, watched.shown, c, wrong);
                // The library's box must reach the screen although the key that closes
                // it is already waiting.
                pty.type("\x1bl\r\x1bx");
            }
        };
        setConsoleBackend(&watched);
        EXPECT_EQ(runQuillow(2, std::vector<const char*>{"quillow", "FULL.FLW", nullptr}.data()),
                  0);
        setConsoleBackend(&keys);
        EXPECT_EQ(chartCursor.row, 98);
        EXPECT_EQ(wrong, "");
        EXPECT_NE(pty.takeSent().find("Symbol file"), std::string::npos);

        // One full screen of the picture after the burst, drawn on a fresh terminal.
        Pty fresh;
        ASSERT_TRUE(fresh.ok);
        TerminalBackend whole(fresh.out, fresh.in, c.term);
        ASSERT_TRUE(whole.ok());
        OutputTally screenful;
        whole.countSentInto(&screenful);
        whole.present(afterBurst);
        ASSERT_GT(burstBytes, 0);
        EXPECT_LE(burstBytes, 2 * screenful.bytes) << "one screen is " << screenful.bytes;
    }
}

} // namespace
