#include "output_fixture.h"
#include "testing/fault_injection.h"
#include "testing/probes.h"

#include "editing/cursor.h"
#include "files/command_line_chart.h"
#include "os/errors.h"
#include "os/files.h"
#include "os/printer_device.h"
#include "os/signals.h"
#include "services/configuration.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr std::size_t kRowBytes = 804;
constexpr std::size_t kWholeChart = 99 * kRowBytes;
const std::string kNoPort = "Can't access the printer port.";
const std::string kCheckPrinter = "Please check your printer.";

// The printer is a named pipe in the test's directory, read by the test itself.
class PrinterTest : public OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        std::signal(SIGPIPE, SIG_IGN);
        ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
        std::strcpy(configuration.printerDevice, "PIPE");
    }
    void TearDown() override {
        closeReader();
        OutputTest::TearDown();
    }

    void openReader() { reader = ::open("PIPE", O_RDONLY | O_NONBLOCK); }
    void closeReader() {
        if (reader >= 0) ::close(reader);
        reader = -1;
    }
    // Everything the pipe holds now; the printer writes without holding anything back,
    // so this is everything sent so far.
    std::string drain() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        return received;
    }

    // The Wait box as it stands.
    bool waitBoxShown() {
        return boxText(20) == " │   Wait  │▄ " && boxText(22) == "   Printing   " &&
               boxText(23) == "   Flowchart  ";
    }

    int reader = -1;
    std::string received;
};

std::string streamStart() {
    return std::string{'\x0f', '\r'};
}

TEST_F(PrinterTest, TheStreamStartsWithTheInitialCharacterAndComesLineByLine) {
    putText(1, 1, std::string(121, 'q'));
    openReader();
    bool boxAtEveryRow = true;
    bool onTime = true;
    polling.onPoll = [&](int n) {
        // Before row n everything up to row n - 1 has reached the printer.
        onTime = onTime && drain().size() == 2 + kRowBytes * static_cast<std::size_t>(n - 1);
        boxAtEveryRow = boxAtEveryRow && waitBoxShown();
        return false;
    };
    EXPECT_FALSE(command(key::AltP, {'p'}));
    EXPECT_EQ(polling.polls, 99);
    EXPECT_TRUE(onTime);
    EXPECT_TRUE(boxAtEveryRow);
    const std::string stream = drain();
    ASSERT_EQ(stream.size(), 2 + kWholeChart);
    EXPECT_EQ(stream.substr(0, 2), streamStart());
    // The same text as the print file.
    EXPECT_EQ(stream.substr(2), printToFile());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(boxText(22), "              "); // the Wait box goes with the panel's redraw
    EXPECT_EQ(console.window, currentCellRect());
    EXPECT_EQ(osOpenFileCount(), 0);
}

TEST_F(PrinterTest, AnEmptyRangeSendsOnlyTheTwoBytes) {
    setRows({'5'});
    openReader();
    EXPECT_FALSE(command(key::AltP, {'P'}));
    EXPECT_EQ(drain(), streamStart());
    EXPECT_EQ(polling.polls, 0);
}

TEST_F(PrinterTest, AKeyPressedDuringRow10StopsBeforeRow11AndActsInTheChart) {
    openReader();
    polling.onPoll = [&](int n) {
        drain();
        if (n == 11) keys.queue('4'); // typed while row 10 was printing
        return keys.pending() > 0;
    };
    EXPECT_FALSE(command(key::AltP, {'p'}));
    EXPECT_EQ(drain().size(), 2 + 10 * kRowBytes);
    EXPECT_EQ(polling.polls, 11);
    // The key was left waiting; the command loop reads it next and places symbol 4.
    EXPECT_EQ(lastKey, key::Esc);
    EXPECT_EQ(keys.pending(), 1u);
    EXPECT_EQ(cellAt(0, 0), nullptr);
    readKey();
    dispatchKey();
    ASSERT_NE(cellAt(0, 0), nullptr);
    EXPECT_EQ(cellAt(0, 0)->symbol, 4);
}

TEST_F(PrinterTest, AKeyWaitingWhenPrintingBeginsStopsBeforeTheFirstRow) {
    openReader();
    bool boxShown = false;
    polling.onPoll = [&](int) {
        boxShown = waitBoxShown();
        return keys.pending() > 0;
    };
    EXPECT_FALSE(command(key::AltP, {'p', '7'}));
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(drain(), streamStart());
    EXPECT_EQ(keys.pending(), 1u);
}

TEST_F(PrinterTest, TheReaderGoingAwayIsAPrinterFault) {
    openReader();
    polling.onPoll = [&](int n) {
        drain();
        if (n == 4) {
            closeReader();
            keys.queue(key::Enter); // acknowledges the message
        }
        return false;
    };
    EXPECT_FALSE(command(key::AltP, {'p'}));
    EXPECT_EQ(received.size(), 2 + 3 * kRowBytes);
    EXPECT_EQ(polling.polls, 4); // the rest of the range is not tried
    EXPECT_EQ(messages(), std::vector<std::string>{kCheckPrinter});
    EXPECT_EQ(osOpenFileCount(), 0);
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(boxText(22), "              ");
    EXPECT_EQ(console.window, currentCellRect());
}

TEST_F(PrinterTest, APrinterFaultAtTheFirstBytesEndsAtOnce) {
    openReader();
    bool waitBox = false;
    keys.beforeEachKey = [&] { waitBox = waitBox || waitBoxShown(); };
    // Print, then Advance: the printer fails at once; Enter acknowledges its message.
    for (const std::vector<KeyCode>& k : {std::vector<KeyCode>{key::AltP, 'p', key::Enter},
                                          std::vector<KeyCode>{key::AltA, key::Enter}}) {
        osInjectFault(OsCall::Write, EIO, "PIPE");
        EXPECT_FALSE(command(k[0], std::vector<KeyCode>(k.begin() + 1, k.end())));
        EXPECT_EQ(messages(), std::vector<std::string>{kCheckPrinter});
        EXPECT_EQ(polling.polls, 0);
        EXPECT_FALSE(waitBox);
        EXPECT_EQ(drain(), "");
        EXPECT_EQ(osOpenFileCount(), 0);
        EXPECT_EQ(osErrorIndicator(), 0);
    }
}

TEST_F(PrinterTest, APipeWithoutAReaderIsNoPrinterPortAndNeverWaits) {
    // Should opening wait for a reader, this one comes after a while and the test fails.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!done) ::close(::open("PIPE", O_RDONLY | O_NONBLOCK));
    });
    // Print, then Advance; Enter acknowledges the message.
    EXPECT_FALSE(command(key::AltP, {'p', key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    EXPECT_FALSE(command(key::AltA, {key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(keys.pending(), 0u);
    EXPECT_FALSE(done.exchange(true)) << "opening the pipe waited";
    watchdog.join();
}

TEST_F(PrinterTest, AdvanceSendsOneFormFeed) {
    openReader();
    EXPECT_FALSE(command(key::AltA));
    EXPECT_EQ(drain(), "\f");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(osOpenFileCount(), 0);
}

TEST_F(PrinterTest, AMissingPrinterPortIsMessage10AndNothingIsSent) {
    for (const char* path : {"/dev/usb/lp0", "/dev/lp0"})
        if (std::filesystem::exists(path)) GTEST_SKIP() << path << " exists here";
    std::strcpy(configuration.printerDevice, "lpt1");
    EXPECT_FALSE(command(key::AltP, {'p', key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    EXPECT_FALSE(command(key::AltA, {key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
}

TEST_F(PrinterTest, ADeviceNameThatLeavesTheDirectoryIsRefused) {
    std::filesystem::create_directory(dir + "/sub");
    std::filesystem::current_path(dir + "/sub");
    std::strcpy(configuration.printerDevice, "../X");
    EXPECT_FALSE(command(key::AltA, {key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    EXPECT_FALSE(std::filesystem::exists(dir + "/X"));
}

TEST_F(PrinterTest, AnyOtherNameIsAFileInTheCurrentDirectory) {
    std::strcpy(configuration.printerDevice, "OUT");
    writeFile("out", "older printout, longer than a form feed");
    EXPECT_FALSE(command(key::AltA));
    EXPECT_EQ(readFile("out"), "\f"); // found regardless of case, and replaced
    EXPECT_FALSE(std::filesystem::exists(dir + "/OUT"));
}

// In a sticky directory everyone writes to, another user links the printer file and the
// print file to root's own file, or to a name where a file would be made: neither is
// written through, also as root.
TEST_F(PrinterTest, ALinkAnotherUserPlantedIsNeverPrintedThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to be made";
    ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
    const struct {
        const char* what;
        const char* link;
        const char* leadsTo;
        KeyCode command, choice;
        std::string shown;
    } cases[] = {
        {"printer file to a file", "PRT", "secret", key::AltP, 'p', kNoPort},
        {"printer file to nothing yet", "PRT", "made", key::AltA, 0, kNoPort},
        {"print file to a file", "NONAME.ASC", "secret", key::AltP, 'f',
         "Unable to save the current file."},
    };
    std::strcpy(configuration.printerDevice, "PRT");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("secret", "root's own");
        ::chmod("secret", 0600);
        ASSERT_EQ(::symlink((dir + "/" + c.leadsTo).c_str(), c.link), 0);
        ASSERT_EQ(::lchown(c.link, 65534, 65534), 0);
        std::vector<KeyCode> k;
        if (c.choice) k.push_back(c.choice);
        k.push_back(key::Enter);
        EXPECT_FALSE(command(c.command, k));
        EXPECT_EQ(messages(), std::vector<std::string>{c.shown});
        EXPECT_EQ(readFile("secret"), "root's own");
        EXPECT_FALSE(std::filesystem::exists(dir + "/made"));
        EXPECT_TRUE(std::filesystem::is_symlink(dir + "/" + c.link));
        EXPECT_EQ(osOpenFileCount(), 0);
        std::filesystem::remove(dir + "/" + c.link);
    }
    ::chmod(dir.c_str(), 0700);
}

// In a sticky directory everyone writes to, another user makes the print file or the
// printer file first, readable by all: root's printout never goes into it, whatever the
// machine's own rule, unless that user owns the directory too. Refused as a file that
// cannot be written: nothing is written, and the file keeps its owner and bytes.
TEST_F(PrinterTest, AFileAnotherUserPlantedInASharedDirectoryIsNeverPrintedInto) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to be made";
    constexpr uid_t kOther = 65534;
    const std::string kCannotSave = "Unable to save the current file.";
    const struct {
        const char* what;
        mode_t directoryMode;
        uid_t directoryOwner, fileOwner;
        const char* name;
        KeyCode choice;    // Alt+P then P or F
        std::string shown; // "" when printed
    } cases[] = {
        {"print file, another user's", 01777, 0, kOther, "NONAME.ASC", 'f', kCannotSave},
        {"printer file, another user's", 01777, 0, kOther, "PRT", 'p', kNoPort},
        {"print file, the directory owner's", 01777, kOther, kOther, "NONAME.ASC", 'f', ""},
        {"print file, root's own", 01777, kOther, 0, "NONAME.ASC", 'f', ""},
        {"print file, a directory not sticky", 0777, 0, kOther, "NONAME.ASC", 'f', ""},
        {"printer file, a sticky directory not all may write", 01775, 0, kOther, "PRT", 'p', ""},
    };
    std::strcpy(configuration.printerDevice, "PRT");
    putText(0, 0, "root's private chart");
    setRows({'1', key::Tab, '1'});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(::chown(dir.c_str(), c.directoryOwner, c.directoryOwner), 0);
        ASSERT_EQ(::chmod(dir.c_str(), c.directoryMode), 0);
        writeFile(c.name, "theirs");
        ASSERT_EQ(::chown(c.name, c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(c.name, 0644), 0);
        polling.onPoll = [](int) { return false; };
        EXPECT_FALSE(command(key::AltP, {c.choice, key::Enter}));
        const bool refused = !c.shown.empty();
        EXPECT_EQ(messages(),
                  refused ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
        EXPECT_EQ(readFile(c.name) == "theirs", refused);
        struct stat st {};
        ASSERT_EQ(::stat(c.name, &st), 0);
        EXPECT_EQ(st.st_uid, c.fileOwner);
        EXPECT_EQ(osOpenFileCount(), 0);
        std::filesystem::remove(dir + "/" + c.name);
    }
    ::chown(dir.c_str(), 0, 0);
    ::chmod(dir.c_str(), 0700);
}

// A printer file on a full disk is a printer that fails while printing.
TEST_F(PrinterTest, APrinterFileOnAFullDiskIsCheckThePrinter) {
    std::strcpy(configuration.printerDevice, "PRT");
    osInjectFault(OsCall::Write, ENOSPC, "PRT", 3);
    polling.onPoll = [](int) { return false; }; // Enter waits for the message, not to stop
    EXPECT_FALSE(command(key::AltP, {'p', key::Enter}));
    osClearFaults();
    EXPECT_EQ(messages(), std::vector<std::string>{kCheckPrinter});
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(osOpenFileCount(), 0);
}

TEST_F(PrinterTest, ASignalGivesUpAWriteThePrinterDoesNotTake) {
    // The reader never reads: once the pipe is full the printout has to wait.
    openReader();
#ifdef F_SETPIPE_SZ
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
#endif
    struct sigaction note {
    }, before{};
    note.sa_handler = [](int signal) { osNoteTerminationSignal(signal); };
    sigemptyset(&note.sa_mask);
    ASSERT_EQ(::sigaction(SIGUSR1, &note, &before), 0);
    const pthread_t printing = ::pthread_self();
    std::atomic<bool> finished{false}, hung{false};
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        if (!finished) ::pthread_kill(printing, SIGUSR1);
        for (int i = 0; i < 100 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Still printing: read the pipe empty until it ends, so the test can fail.
        hung = !finished;
        char buffer[4096];
        while (!finished)
            if (::read(reader, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    polling.onPoll = [](int) { return false; };
    EXPECT_FALSE(command(key::AltP, {'p'}));
    finished = true;
    sender.join();
    EXPECT_FALSE(hung) << "the write kept waiting after the signal";
    ::sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(osTerminationSignal(), SIGUSR1);
    EXPECT_LT(drain().size(), 2 + kWholeChart);
    EXPECT_TRUE(messages().empty()); // the program is ending: nothing to wait for
    osNoteTerminationSignal(0);
}

TEST_F(PrinterTest, AKeyStopsAPrinterThatTakesNoBytes) {
    // The reader stays but never reads: the pipe fills within a few rows.
    openReader();
#ifdef F_SETPIPE_SZ
    ::fcntl(reader, F_SETPIPE_SZ, 4096);
#endif
    std::atomic<bool> finished{false}, hung{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 60 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Still waiting for the printer: read the pipe empty so that the test can fail.
        hung = !finished;
        char buffer[4096];
        while (!finished)
            if (::read(reader, buffer, sizeof buffer) <= 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    // A key waits from the 20th look on: after the few rows the pipe takes, only the
    // looks made while the write waits can come that far.
    polling.onPoll = [](int n) { return n >= 20; };
    EXPECT_FALSE(command(key::AltP, {'p'}));
    finished = true;
    watchdog.join();
    EXPECT_FALSE(hung) << "a waiting key did not stop the stalled printout";
    EXPECT_LT(drain().size(), 2 + kWholeChart);
    EXPECT_TRUE(messages().empty()); // stopped by the user: no printer fault
    EXPECT_EQ(osOpenFileCount(), 0);
}

TEST_F(PrinterTest, APrinterPortIsNeverCreated) {
    // The device directory exists, its port does not: as root, creating it would
    // make a regular file that swallows every printout.
    std::filesystem::create_directories(dir + "/dev/usb");
    setPrinterDeviceRoot(dir);
    std::strcpy(configuration.printerDevice, "PRN");
    EXPECT_FALSE(command(key::AltA, {key::Enter}));
    setPrinterDeviceRoot("");
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    EXPECT_FALSE(std::filesystem::exists(dir + "/dev/usb/lp0"));
}

// "LP" is the system's spooler: here stand-ins for lp and lpr in a PATH of their own.
class SpoolerTest : public OutputTest {
  protected:
    void SetUp() override {
        OutputTest::SetUp();
        std::signal(SIGPIPE, SIG_IGN);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        std::filesystem::create_directory(dir + "/bin");
        ::setenv("PATH", (dir + "/bin").c_str(), 1);
        std::strcpy(configuration.printerDevice, "LP");
    }
    void TearDown() override {
        ::setenv("PATH", oldPath.c_str(), 1);
        OutputTest::TearDown();
    }
    // A spooler that keeps what it is fed in the file of its name, says something on
    // both its outputs, and ends with `status`.
    // Without `reads` it ends at once, reading nothing.
    void spooler(const std::string& name, int status = 0, bool reads = true) {
        const std::string script = dir + "/bin/" + name;
        const std::string keep = reads ? "/bin/cat > '" + dir + "/" + name + ".job'\n" : "";
        writeFile(script, "#!/bin/sh\n" + keep + "echo request id is 1\necho complaint >&2\nexit " +
                              std::to_string(status) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    std::string job(const std::string& name) { return readFile(dir + "/" + name + ".job"); }

    std::string oldPath;
};

TEST_F(SpoolerTest, LpGetsThePrintoutThroughAPipe) {
    spooler("lp");
    spooler("lpr");
    setRows({'2', key::Tab, '3'});
    const Console before = console;
    EXPECT_FALSE(command(key::AltP, {'p'}));
    EXPECT_EQ(job("lp"), streamStart() + printToFile());
    EXPECT_EQ(job("lp").size(), 2 + 2 * kRowBytes);
    EXPECT_FALSE(std::filesystem::exists(dir + "/lpr.job"));
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(before.cells == console.cells);
    EXPECT_EQ(osOpenFileCount(), 0);
}

TEST_F(SpoolerTest, LprWhereLpIsMissing) {
    spooler("lpr");
    EXPECT_FALSE(command(key::AltA));
    EXPECT_EQ(job("lpr"), "\f");
    EXPECT_TRUE(messages().empty());
}

TEST_F(SpoolerTest, NoSpoolerOrAFailingOneIsNoPrinterPort) {
    EXPECT_FALSE(command(key::AltP, {'p', key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    spooler("lp", 1);
    EXPECT_FALSE(command(key::AltP, {'p', key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    EXPECT_FALSE(command(key::AltA, {key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    // One that stops reading: the writes fail, and that is the same message once.
    spooler("lp", 0, false);
    polling.onPoll = [](int) { return false; }; // Enter waits for the message, not to stop
    EXPECT_FALSE(command(key::AltP, {'p', key::Enter}));
    EXPECT_EQ(messages(), std::vector<std::string>{kNoPort});
    EXPECT_EQ(keys.pending(), 0u);
    EXPECT_EQ(osErrorIndicator(), 0);
    EXPECT_EQ(osOpenFileCount(), 0);
}

// Whether the process runs: one that has ended, reaped or not, does not.
bool runs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto end = line.rfind(") ");
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] != 'Z';
}

// A spooler that reads nothing, or ignores SIGTERM too, is ended by the key that stops
// the printout: SIGTERM, then SIGKILL after a short wait, and the program goes on. So is
// what it started in the background, which ignoring SIGTERM too: the spooler's whole
// process group.
TEST_F(SpoolerTest, AKeyEndsASpoolerThatNeverReadsOrNeverEnds) {
    const std::string child = "echo $! > '" + dir + "/child.pid'\n";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"never reads", "exec /bin/sleep 300\n"},
        {"ignores SIGTERM", "while :; do /bin/sleep 1; done\n"},
        {"starts a background job", "/bin/sleep 300 &\n" + child + "exec /bin/sleep 300\n"},
        {"its child ignores SIGTERM",
         "(trap '' TERM; exec /bin/sleep 300) &\n" + child + "exec /bin/sleep 300\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string script = dir + "/bin/lp";
        const bool ignores = std::string(c.what) == "ignores SIGTERM";
        writeFile(script, std::string("#!/bin/sh\n") + (ignores ? "trap '' TERM\n" : "") +
                              "echo $$ > '" + dir + "/lp.pid'\n" + c.body);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        std::filesystem::remove(dir + "/lp.pid");
        std::atomic<bool> finished{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 100 && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // Still waiting for the spooler: end it, so that the test can fail.
            pid_t pid = 0;
            std::ifstream(dir + "/lp.pid") >> pid;
            if (!finished && pid > 0) ::kill(pid, SIGKILL);
        });
        keys.clear();
        // The key comes once the spooler runs, and what it starts.
        const bool starts = c.body.find("child.pid") != std::string::npos;
        polling.onPoll = [this, starts](int) {
            return std::filesystem::exists(dir + "/lp.pid") &&
                   (!starts || std::filesystem::exists(dir + "/child.pid"));
        };
        const auto begun = std::chrono::steady_clock::now();
        EXPECT_FALSE(command(key::AltP, {'p', key::Esc}));
        const auto took = std::chrono::steady_clock::now() - begun;
        finished = true;
        watchdog.join();
        EXPECT_LT(took, std::chrono::seconds(3)) << "the spooler held the program";
        pid_t pid = 0;
        std::ifstream(dir + "/lp.pid") >> pid;
        ASSERT_GT(pid, 0);
        EXPECT_NE(::kill(pid, 0), 0) << "the spooler is left running";
        pid_t started = 0;
        std::ifstream(dir + "/child.pid") >> started;
        EXPECT_EQ(started > 0, starts);
        if (started > 0) {
            EXPECT_FALSE(runs(started)) << "what the spooler started is left running";
            ::kill(started, SIGKILL);
        }
        std::filesystem::remove(dir + "/child.pid");
        EXPECT_EQ(messages(), std::vector<std::string>{}); // stopped by the user
        EXPECT_EQ(osOpenFileCount(), 0);
        EXPECT_EQ(osErrorIndicator(), 0);
    }
}

// A chart written elsewhere may hold bytes 128 to 255: the print file and the spooler
// get their glyphs in UTF-8, a printer the bytes themselves.
TEST_F(SpoolerTest, TextForPeopleIsUtf8AndAPrinterFileGetsTheBytes) {
    spooler("lp");
    std::string record(128, '\0');
    record[0] = 1;
    std::memcpy(record.data() + 2, "\xB3 x\xDB", 4);
    writeFile("FOREIGN.FLW", record);
    ASSERT_TRUE(readCommandLineChart("FOREIGN.FLW"));
    // A short piece and 11 blanks, then five empty cells: 125 characters.
    const std::string utf8Line = "\u2502 x\u2588" + std::string(121, ' ') + "\r\n";
    const std::string rawLine = "\xB3 x\xDB" + std::string(121, ' ') + "\r\n";
    constexpr std::size_t kRawRow = 127 + 5 * 123;

    const std::string file = printToFile();
    EXPECT_EQ(file.substr(0, utf8Line.size()), utf8Line);
    EXPECT_EQ(file.size(), 98 * kRowBytes + kRawRow + 4); // two glyphs of three bytes each

    setRows({'1', key::Tab, '1'});
    EXPECT_FALSE(command(key::AltP, {'p'}));
    EXPECT_EQ(job("lp").substr(0, 2 + utf8Line.size()), streamStart() + utf8Line);

    std::strcpy(configuration.printerDevice, "OUT");
    EXPECT_FALSE(command(key::AltP, {'p'}));
    EXPECT_EQ(readFile("OUT").substr(0, 2 + rawLine.size()), streamStart() + rawLine);
    EXPECT_EQ(readFile("OUT").size(), 2 + kRawRow);
    EXPECT_TRUE(messages().empty());
}

} // namespace
