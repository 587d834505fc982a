// The terminal backend on a real pseudo-terminal: keys typed into the terminal drive
// the program, and what the backend sends is counted.

#include "harness.h"

#include "console/terminal_backend.h"
#include "editing/cursor.h"
#include "shell/startup.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

class TerminalBackendTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        ASSERT_EQ(::openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
        // Drain what the backend sends, as a terminal would.
        drainer_ = std::thread([this] {
            char buffer[4096];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0) {
                    const ssize_t n = ::read(master_, buffer, sizeof buffer);
                    if (n > 0) {
                        std::lock_guard<std::mutex> lock(outputMutex_);
                        output_.append(buffer, static_cast<std::size_t>(n));
                    }
                }
            }
        });
        ::setenv("LC_ALL", "C.UTF-8", 1);
        out_ = ::fdopen(::dup(slave_), "w");
        in_ = ::fdopen(::dup(slave_), "r");
    }
    void TearDown() override {
        stop_ = true;
        drainer_.join();
        std::fclose(out_);
        std::fclose(in_);
        ::close(slave_);
        ::close(master_);
        ProgramTest::TearDown();
    }
    void type(const std::string& bytes) {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    int master_ = -1, slave_ = -1;
    std::FILE* out_ = nullptr;
    std::FILE* in_ = nullptr;
    std::thread drainer_;
    std::atomic<bool> stop_{false};
    std::mutex outputMutex_;
    std::string output_;
};

// Forwards to the terminal backend and notes the cells and bytes each present() sent.
class CountingBackend : public ConsoleBackend {
  public:
    explicit CountingBackend(TerminalBackend& terminal) : terminal_(terminal) {
        terminal_.countSentInto(&tally_);
    }
    ~CountingBackend() override { terminal_.countSentInto(nullptr); }
    void present(const Console& screen) override {
        const OutputTally before = tally_;
        terminal_.present(screen);
        history.push_back(tally_.cells - before.cells);
        bytes.push_back(tally_.bytes - before.bytes);
    }
    KeyCode waitKey() override { return terminal_.waitKey(); }
    bool keyWaiting() override { return terminal_.keyWaiting(); }
    int displayMode() override { return terminal_.displayMode(); }
    std::vector<long> history;
    std::vector<long> bytes;

  private:
    TerminalBackend& terminal_;
    OutputTally tally_;
};

TEST_F(TerminalBackendTest, AStepInsideTheViewSendsOnlyTheTwoMarkers) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    EXPECT_EQ(terminal.displayMode(), 3);
    CountingBackend counting(terminal);
    setConsoleBackend(&counting);
    // Title key, a process symbol on A1, then Right, Down, Left (inside the view),
    // End (scrolls A1 out of the view), Alt+X and N at "Save file?".
    type(" 1\x1b[C\x1b[B\x1b[D\x1b[F\x1bxn");
    const int code = runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(chartCursor.column, 5); // the keys arrived and were decoded
    EXPECT_EQ(chartCursor.row, 1);
    const auto& history = counting.history;
    // title, start-up at rest, the symbol, Right, Down, Left, End, the question, and
    // the cleared screen at Exit
    ASSERT_EQ(history.size(), 9u);
    EXPECT_EQ(history[0], 25 * 80); // the first screen is sent whole
    EXPECT_GT(history[1], 100);     // then what start-up changed
    EXPECT_GT(history[2], 30);      // the symbol's picture
    for (std::size_t i = 3; i <= 5; ++i) {
        EXPECT_GT(history[i], 0) << i;
        EXPECT_LE(history[i], 16) << i;
        // The two markers' cells, a move to each and one change of colours each: the
        // update leaves the terminal's colours as they are for the next one.
        EXPECT_LE(counting.bytes[i], 48) << i;
    }
    EXPECT_GT(history[6], 30); // a scroll redraws the chart area
    setConsoleBackend(&keys);
}

TEST_F(TerminalBackendTest, ATerminalWithoutColoursOrUtf8GetsMonochromeAndAsciiLookAlikes) {
    // No QLW.CNF: the scheme follows the display, which answers mode 7 here.
    ::setenv("LC_ALL", "C", 1);
    {
        TerminalBackend terminal(out_, in_, "vt100");
        ASSERT_TRUE(terminal.ok());
        EXPECT_EQ(terminal.displayMode(), 7);
        setConsoleBackend(&terminal);
        // Title, message 11, and Alt+X once the chart is shown: typed ahead, the keys
        // would leave before the chart was ever drawn.
        type("  ");
        std::thread later([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            type("\x1bx");
        });
        EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 0);
        later.join();
        setConsoleBackend(&keys);
    }
    ::setenv("LC_ALL", "C.UTF-8", 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard<std::mutex> lock(outputMutex_);
    EXPECT_NE(output_.find("|   File  |"), std::string::npos);
    for (char c : output_)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST_F(TerminalBackendTest, KeyWaitingAnswersOnlyForARealKey) {
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    type("\x1b[I\x1b[O"); // focus reports: input, but no key
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(terminal.keyWaiting());
    type("\x1b[1;5Hq");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(terminal.keyWaiting());
    EXPECT_TRUE(terminal.keyWaiting()); // asking twice keeps the key
    EXPECT_EQ(terminal.waitKey(), key::CtrlHome);
    EXPECT_EQ(terminal.waitKey(), 'q');
    EXPECT_FALSE(terminal.keyWaiting());
}

TEST_F(TerminalBackendTest, TheRestOfASequenceCutByASlowLinkMakesNoKeys) {
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    // The rest of Ctrl+Home comes 120 ms after its start, well after the Esc pause.
    std::thread link([this] {
        type("\x1b[");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        type("1;5H");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        type("\x1bO");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        type("5Hq");
    });
    EXPECT_EQ(terminal.waitKey(), key::altLetter('o')); // not '1', ';', '5', 'H'
    EXPECT_EQ(terminal.waitKey(), 'q');
    link.join();
    // Long after a cut, the same bytes are typed keys again.
    std::thread later([this] {
        type("\x1b[");
        std::this_thread::sleep_for(std::chrono::milliseconds(1300));
        type("1");
    });
    EXPECT_EQ(terminal.waitKey(), '1');
    later.join();
}

std::atomic<int> noted{0};
int notedSignal() {
    return noted.load();
}

// The program sleeps without a timer until input or a signal comes: a fake signal is
// noted as the real handlers note one and then delivered to the thread that sleeps, as
// the kernel would, through a signal whose handler does nothing else.
void nothing(int) {}
struct SignalDelivery {
    pthread_t sleeper = pthread_self();
    struct sigaction before {};
    SignalDelivery() {
        struct sigaction wake {};
        wake.sa_handler = nothing;
        sigemptyset(&wake.sa_mask);
        sigaction(SIGURG, &wake, &before);
    }
    ~SignalDelivery() { sigaction(SIGURG, &before, nullptr); }
    void deliver() const { pthread_kill(sleeper, SIGURG); }
};

TEST_F(TerminalBackendTest, ASignalEndsTheRunWithItsNumber) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    terminal.watchSignals(notedSignal);
    setConsoleBackend(&terminal);
    noted = 0;
    type(" ");
    const SignalDelivery signal;
    std::thread later([&signal] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        noted = SIGQUIT;
        signal.deliver();
    });
    EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 128 + SIGQUIT);
    later.join();
    noted = 0;
    setConsoleBackend(&keys);
}

// A real fault gives the terminal back from the reset prepared beforehand: that turns
// mouse reporting off too, as leaving does.
TEST_F(TerminalBackendTest, TheResetForAFaultEndsMouseReports) {
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    EXPECT_NE(terminal.resetSequence().find("\033[?1006;1000l"), std::string::npos);
    EXPECT_NE(terminal.resetSequence().find("\033[?1049l"), std::string::npos);
}

TEST_F(TerminalBackendTest, TheTerminalGoingAwayIsAHangUpThatKeepsTheChanges) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    // Should the end of input go unnoticed, the run would spin for ever: a noted
    // signal then ends it instead, and the test fails on the exit code.
    noted = 0;
    terminal.watchSignals(notedSignal);
    setConsoleBackend(&terminal);
    type(" 1"); // title, then a change
    std::atomic<bool> done{false};
    const SignalDelivery signal;
    std::thread closer([this, &done, &signal] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        stop_ = true;
        drainer_.join();
        ::close(master_);
        master_ = ::open("/dev/null", O_RDONLY); // for TearDown
        for (int i = 0; i < 50 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done) {
            noted = SIGTERM;
            signal.deliver();
        }
    });
    EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 129);
    done = true;
    closer.join();
    noted = 0;
    drainer_ = std::thread([] {});
    setConsoleBackend(&keys);
    EXPECT_TRUE(std::filesystem::exists("NONAME.SAV"));
}

// Stops through fakes of the process's signals: the test itself must not stop.
struct FakeStops {
    static inline std::atomic<int> asked{0}, stops{0};
    static inline bool jobControl = true;
    static bool takeAsked() { return asked.exchange(0) != 0; }
    static bool takeContinued() { return false; }
    static bool canStop() { return jobControl; }
    static void stopNow() { ++stops; }
};

// A continue from outside, noted once.
struct FakeContinue {
    static inline std::atomic<int> continued{0};
    static bool take() { return continued.exchange(0) != 0; }
};

TEST_F(TerminalBackendTest, AStopGivesTheTerminalBackAndTheContinueRepaintsEveryCell) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    struct Case {
        const char* name;
        const char* keys; // after the title key
        bool jobControl;
        bool signal;
        int stops;
    };
    const Case cases[] = {
        {"Ctrl+Z under job control", "\x1a", true, false, 1},
        {"Ctrl+Z without job control does nothing", "\x1a", false, false, 0},
        {"a stop signal", "", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        TerminalBackend terminal(out_, in_, "xterm-256color");
        ASSERT_TRUE(terminal.ok());
        terminal.controlStops({FakeStops::takeAsked, FakeStops::takeContinued, FakeStops::canStop,
                               FakeStops::stopNow});
        FakeStops::jobControl = c.jobControl;
        FakeStops::stops = 0;
        OutputTally tally;
        terminal.countSentInto(&tally);
        setConsoleBackend(&terminal);
        type(" ");
        std::atomic<long> cellsBefore{-1}, cellsAfter{-1};
        const SignalDelivery signal;
        std::thread user([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            cellsBefore = tally.cells;
            type(c.keys);
            if (c.signal) {
                FakeStops::asked = 1;
                signal.deliver();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            cellsAfter = tally.cells;
            type("\x1bx");
        });
        EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 0);
        user.join();
        setConsoleBackend(&keys);
        EXPECT_EQ(FakeStops::stops, c.stops);
        // Every cell is drawn again after a stop, none without one.
        EXPECT_EQ(cellsAfter - cellsBefore, c.stops ? 25 * 80 : 0);
    }
}

// Keys typed ahead while changes are unsaved (the autosave's timed wait in the key read)
// are all acted on before the screen is drawn: Right and Left three times over end
// where they began, so the burst sends no cell at all.
TEST_F(TerminalBackendTest, KeysTypedAheadWithUnsavedChangesDrawOnce) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    OutputTally tally;
    terminal.countSentInto(&tally);
    setConsoleBackend(&terminal);
    type(" 1"); // the title, then a change
    std::atomic<long> before{-1}, after{-1};
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        before = tally.cells;
        type("\x1b[C\x1b[D\x1b[C\x1b[D\x1b[C\x1b[D");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        after = tally.cells;
        type("\x1bxn");
    });
    EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 0);
    user.join();
    setConsoleBackend(&keys);
    EXPECT_EQ(after - before, 0) << "the screen was drawn on the way";
}

// The program is stopped from outside (SIGSTOP) and continued: whoever had the terminal
// meanwhile may have turned mouse reports off, so they are asked for again. And F8's
// interpreter starts on a cleared screen.
TEST_F(TerminalBackendTest, AContinueAsksForMouseReportsAgainAndTheInterpreterGetsAClearScreen) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    terminal.controlStops(
        {FakeStops::takeAsked, FakeContinue::take, FakeStops::canStop, FakeStops::stopNow});
    terminal.useMouse(true);
    setConsoleBackend(&terminal);
    type(" ");
    const std::string mouseOn = "\033[?1006;1000h";
    std::atomic<bool> askedAgain{false};
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        {
            std::lock_guard<std::mutex> lock(outputMutex_);
            output_.clear();
        }
        FakeContinue::continued = 1;
        type("\x1b[C");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        {
            std::lock_guard<std::mutex> lock(outputMutex_);
            askedAgain = output_.find(mouseOn) != std::string::npos;
        }
        type("\x1bx");
    });
    EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 0);
    user.join();
    EXPECT_TRUE(askedAgain) << "no mouse reports after the continue";

    {
        std::lock_guard<std::mutex> lock(outputMutex_);
        output_.clear();
    }
    terminal.suspend();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    {
        std::lock_guard<std::mutex> lock(outputMutex_);
        EXPECT_NE(output_.find("\033[2J"), std::string::npos) << "the screen was not cleared";
    }
    terminal.resume();
    setConsoleBackend(&keys);
}

// Forwards to the terminal backend, its timed wait too, and notes when each key came.
class TimedKeys : public ConsoleBackend {
  public:
    explicit TimedKeys(TerminalBackend& terminal) : terminal_(terminal) {}
    void present(const Console& screen) override { terminal_.present(screen); }
    void presentBeforeKey(const Console& screen) override { terminal_.presentBeforeKey(screen); }
    KeyCode waitKey() override {
        const KeyCode k = terminal_.waitKey();
        read.push_back({k, std::chrono::steady_clock::now()});
        return k;
    }
    bool keyWaiting() override { return terminal_.keyWaiting(); }
    bool waitKeyFor(int ms) override { return terminal_.waitKeyFor(ms); }
    int displayMode() override { return terminal_.displayMode(); }
    WindowSize windowSize() override { return terminal_.windowSize(); }
    std::vector<std::pair<KeyCode, std::chrono::steady_clock::time_point>> read;

  private:
    TerminalBackend& terminal_;
};

// With changes unsaved the key read waits for the autosave, up to 30 s: a lone Esc is
// still taken after its short pause, not when the autosave is due or the next key comes.
TEST_F(TerminalBackendTest, ALoneEscWithAnAutosaveDueIsTakenAfterItsPause) {
    writeFile("QLW.CNF", "0 0 \x0f LPT1");
    ::unsetenv("ESCDELAY");
    TerminalBackend terminal(out_, in_, "xterm-256color");
    ASSERT_TRUE(terminal.ok());
    TimedKeys timed(terminal);
    setConsoleBackend(&timed);
    type(" 1"); // the title, then a change
    std::chrono::steady_clock::time_point escTyped;
    std::thread user([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        escTyped = std::chrono::steady_clock::now();
        type("\x1b");
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        type("\x1bxn");
    });
    EXPECT_EQ(runQuillow(1, std::vector<const char*>{"quillow", nullptr}.data()), 0);
    user.join();
    setConsoleBackend(&keys);
    ASSERT_GE(timed.read.size(), 3u);
    EXPECT_EQ(timed.read[2].first, key::Esc);
    EXPECT_LT(timed.read[2].second - escTyped, std::chrono::milliseconds(1000))
        << "the Esc waited for more than its pause";
}

TEST_F(TerminalBackendTest, ADumbTerminalIsRefused) {
    TerminalBackend terminal(out_, in_, "dumb");
    EXPECT_FALSE(terminal.ok());
    EXPECT_NE(terminal.failure(), nullptr);
}

} // namespace
