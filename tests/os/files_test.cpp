#include "directory_reads.h"
#include "harness.h"
#include "testing/fault_injection.h"
#include "testing/probes.h"
#include "testing/record_pool_limits.h"

#include "os/data_files.h"
#include "os/directory.h"
#include "os/directory_listing.h"
#include "os/errors.h"
#include "os/file_replace.h"
#include "os/files.h"
#include "os/process.h"
#include "os/record_pool.h"
#include "os/retry.h"
#include "os/signals.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class OsTest : public ProgramTest {};

// A name in neither capitals nor small letters comes from the listing kept of the
// directory; whatever changes the directory afterwards, the program or another, the
// next look finds the directory as it is. With the kernel's notification on the
// directory it is never read again; without it (the watch refused) it is read again
// after another's change.
TEST_F(OsTest, TheKeptListingFollowsEveryChangeToTheDirectory) {
    for (const bool notified : {true, false}) {
        SCOPED_TRACE(notified ? "notified" : "without notification");
        restart();
        const std::string sub = dir + (notified ? "/notified" : "/unnotified");
        std::filesystem::create_directory(sub);
        std::filesystem::current_path(sub);
        osSetFaultHook(notified ? nullptr : +[](OsCall call, const std::string&) {
            return call == OsCall::Watch ? ENOSPC : 0;
        });
        for (int i = 0; i < 300; ++i)
            writeFile("F" + std::to_string(i) + ".flw", "");
        writeFile("Plan.Flw", "mixed");
        writeFile("qlw.sym", "small");
        osReadDirectoryAhead(".");
        const struct {
            const char* name;
            const char* found;
        } lookups[] = {{"PLAN.FLW", "Plan.Flw"}, {"plan.flw", "Plan.Flw"},
                       {"QLW.SYM", "qlw.sym"},   {"F7.FLW", "F7.flw"},
                       {"NONE.FLW", "NONE.FLW"}, {"Plan.Flw", "Plan.Flw"}};
        for (const auto& l : lookups)
            EXPECT_EQ(osResolveName(l.name), l.found) << l.name;
        directory_reads::reset();

        // Another process adds, renames and removes entries.
        writeFile("Other.Sav", "");
        EXPECT_EQ(osResolveName("OTHER.SAV"), "Other.Sav");
        std::filesystem::rename("Plan.Flw", "pLAN.fLW");
        EXPECT_EQ(osResolveName("PLAN.FLW"), "pLAN.fLW");
        std::filesystem::remove("F7.flw");
        EXPECT_EQ(osResolveName("F7.FLW"), "F7.FLW");

        // The program itself saves and removes.
        OsReplacement r;
        ASSERT_TRUE(osBeginReplace("Saved.Flw", r));
        ASSERT_TRUE(osCommitReplace(r));
        EXPECT_EQ(osResolveName("SAVED.FLW"), "Saved.Flw");
        EXPECT_TRUE(osRemoveFile("Other.Sav"));
        EXPECT_FALSE(osFileExists("OTHER.SAV"));
        EXPECT_EQ(osResolveName("OTHER.SAV"), "OTHER.SAV");
        if (notified) {
            EXPECT_EQ(directory_reads::opened(), 0);
        } else {
            EXPECT_GE(directory_reads::opened(), 1);
        }
        osSetFaultHook(nullptr);
    }
}

// A large directory is read in pieces between keys. Changes made while it is read are
// in the listing once it is complete; meanwhile a name of few letters is found by its
// spellings without reading further, and a longer one reads the rest at once.
TEST_F(OsTest, ALargeDirectoryReadInPiecesMissesNoChange) {
    for (int i = 0; i < 3000; ++i)
        writeFile("N" + std::to_string(i) + ".FLW", "");
    writeFile("Qlw.Cnf", "");
    writeFile("Gone.Flw", "");
    osReadDirectoryAhead(".");
    ASSERT_TRUE(osDirectoryPieceWaiting());
    osReadDirectoryPiece();
    directory_reads::reset();
    EXPECT_EQ(osResolveName("QLW.CNF"), "Qlw.Cnf");
    EXPECT_EQ(directory_reads::entries(), 0);
    EXPECT_FALSE(osDirectoryListed("."));

    writeFile("Late.Flw", "");
    std::filesystem::remove("Gone.Flw");
    std::filesystem::rename("N5.FLW", "Moved.Flw");
    while (osDirectoryPieceWaiting())
        osReadDirectoryPiece();
    EXPECT_TRUE(osDirectoryListed("."));
    EXPECT_GT(directory_reads::entries(), 1000);
    directory_reads::reset();
    const struct {
        const char* name;
        const char* found;
    } lookups[] = {{"LATE.FLW", "Late.Flw"},   {"GONE.FLW", "GONE.FLW"},   {"N5.FLW", "N5.FLW"},
                   {"MOVED.FLW", "Moved.Flw"}, {"n2999.flw", "N2999.FLW"}, {"QLW.CNF", "Qlw.Cnf"}};
    for (const auto& l : lookups)
        EXPECT_EQ(osResolveName(l.name), l.found) << l.name;
    EXPECT_EQ(directory_reads::opened(), 0);

    // Read afresh, in a directory its listing does not hold yet, a name of more letters
    // than are tried reads the rest of the directory at once.
    restart();
    writeFile("Seven.Sav", "");
    osReadDirectoryAhead(".");
    directory_reads::reset();
    EXPECT_EQ(osResolveName("SEVEN.SAV"), "Seven.Sav");
    EXPECT_GT(directory_reads::entries(), 3000);
    EXPECT_TRUE(osDirectoryListed("."));
}

// More changes than the notification holds (the kernel's queue, or what a listing being
// read keeps for later): the listing is read again rather than missing any. The names
// have more letters than are tried one spelling at a time, so the listing answers.
TEST_F(OsTest, AFloodOfChangesIsNotLost) {
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "while the listing is read" : "once it is complete");
        restart();
        const std::string sub = dir + (reading ? "/reading" : "/complete");
        std::filesystem::create_directory(sub);
        std::filesystem::current_path(sub);
        for (int i = 0; i < 2000; ++i)
            writeFile("Listed" + std::to_string(i), "");
        osReadDirectoryAhead(".");
        osReadDirectoryPiece();
        while (!reading && osDirectoryPieceWaiting())
            osReadDirectoryPiece();
        // Beyond the kernel's usual queue of 16,384 changes.
        for (int i = 0; i < 17000; ++i)
            writeFile("Spilled" + std::to_string(i), "");
        EXPECT_EQ(osResolveName("SPILLED0"), "Spilled0");
        EXPECT_EQ(osResolveName("SPILLED16999"), "Spilled16999");
        EXPECT_EQ(osResolveName("LISTED1999"), "Listed1999");
    }
}

TEST_F(OsTest, NamesAreFoundCaseBlindAndCreatedAsWritten) {
    writeFile("plan.flw", "abc");
    EXPECT_TRUE(osFileExists("PLAN.FLW"));
    EXPECT_EQ(osResolveName("PLAN.FLW"), "plan.flw");
    OsFile f = osOpen("PLAN.FLW", OpenMode::Read);
    ASSERT_NE(f, kNoFile);
    char buf[8] = {};
    EXPECT_EQ(osRead(f, buf, sizeof buf), 3); // a short read at the end
    EXPECT_STREQ(buf, "abc");
    EXPECT_TRUE(osClose(f));

    // Writing an existing name in another case writes that file, not a second one.
    f = osOpen("PLAN.FLW", OpenMode::Write);
    ASSERT_NE(f, kNoFile);
    EXPECT_EQ(osWrite(f, "xy", 2), 2);
    osClose(f);
    EXPECT_EQ(readFile("plan.flw"), "xy");
    EXPECT_FALSE(std::filesystem::exists("PLAN.FLW") && readFile("PLAN.FLW") != "xy");

    f = osOpen("NEW.ASC", OpenMode::Write);
    ASSERT_NE(f, kNoFile);
    osClose(f);
    EXPECT_TRUE(std::filesystem::exists(dir + "/NEW.ASC"));
}

TEST_F(OsTest, FailuresSetTheIndicatorAndTheListOfOpenFilesIsKept) {
    EXPECT_EQ(osOpen("MISSING.FLW", OpenMode::Read), kNoFile);
    EXPECT_EQ(osErrorIndicator(), ENOENT);
    osResetError();
    writeFile("A.FLW", "1");
    writeFile("B.FLW", "2");
    OsFile a = osOpen("A.FLW", OpenMode::Read);
    OsFile b = osOpen("B.FLW", OpenMode::Read);
    EXPECT_EQ(osOpenFileCount(), 2);
    osCloseAll();
    EXPECT_EQ(osOpenFileCount(), 0);
    char c;
    EXPECT_EQ(osRead(a, &c, 1), -1);
    EXPECT_EQ(osRead(b, &c, 1), -1);
    EXPECT_EQ(osErrorIndicator(), EBADF);
}

TEST_F(OsTest, SeekAndInjectedFaults) {
    writeFile("DATA.BIN", "0123456789");
    OsFile f = osOpen("DATA.BIN", OpenMode::Read);
    ASSERT_TRUE(osSeek(f, 7));
    char buf[4] = {};
    EXPECT_EQ(osRead(f, buf, 3), 3);
    EXPECT_STREQ(buf, "789");

    // A fault is taken once, by the next matching call only.
    osInjectFault(OsCall::Read, EACCES, "OTHER");
    osInjectFault(OsCall::Read, ENOSPC, "DATA");
    osSeek(f, 0);
    EXPECT_EQ(osRead(f, buf, 1), -1);
    EXPECT_EQ(osErrorIndicator(), ENOSPC);
    EXPECT_EQ(osRead(f, buf, 1), 1);
    osClose(f);
    osClearFaults();
}

// A read of a whole file stops at its bound: a file of the bound is whole, one byte more
// is too large and gives the bound's bytes; a read that fails keeps what came before.
TEST_F(OsTest, AWholeFileIsReadUpToItsBound) {
    constexpr std::size_t kMost = 10000; // more than one read's buffer
    struct Case {
        std::size_t bytes;
        OsReadEnd end;
        std::size_t kept;
        int error;
    };
    const Case cases[] = {
        {0, OsReadEnd::Whole, 0, 0},
        {kMost, OsReadEnd::Whole, kMost, 0},
        {kMost + 1, OsReadEnd::TooLarge, kMost, EFBIG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::string bytes(c.bytes, 'x');
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        writeFile("WHOLE.TXT", bytes);
        osResetError();
        std::string text = "left over";
        EXPECT_EQ(osReadWholeFile("whole.txt", kMost, text), c.end);
        EXPECT_EQ(text, bytes.substr(0, c.kept));
        EXPECT_EQ(osErrorIndicator(), c.error);
        EXPECT_EQ(osOpenFileCount(), 0);
    }
    osResetError();
    std::string text = "left over";
    EXPECT_EQ(osReadWholeFile("MISSING.TXT", kMost, text), OsReadEnd::NotOpened);
    EXPECT_EQ(text, "");
    EXPECT_EQ(osErrorIndicator(), ENOENT);

    writeFile("WHOLE.TXT", std::string(kMost, 'y'));
    osInjectFault(OsCall::Read, EIO, "WHOLE", 1);
    EXPECT_EQ(osReadWholeFile("WHOLE.TXT", kMost, text), OsReadEnd::ReadFailed);
    EXPECT_EQ(text, std::string(8192, 'y'));
    EXPECT_EQ(osErrorIndicator(), EIO);
    EXPECT_EQ(osOpenFileCount(), 0);
    osClearFaults();
    osResetError();
}

TEST_F(OsTest, DirectorySearchListsOnlyRegularVisibleMatches) {
    writeFile("ONE.FLW", "");
    writeFile("two.flw", "");
    writeFile(".hidden.flw", "");
    writeFile("three.txt", "");
    std::filesystem::create_directory("dir.flw");
    auto names = osFindFiles(".flw");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ONE.FLW", "two.flw"}));

    std::string cwd;
    ASSERT_TRUE(osGetCurrentDirectory(cwd));
    EXPECT_EQ(cwd, std::filesystem::current_path().string());
    EXPECT_TRUE(osChangeDirectory("DIR.FLW")); // directories are found case-blind too
    osGetCurrentDirectory(cwd);
    EXPECT_EQ(std::filesystem::path(cwd).filename(), "dir.flw");
    EXPECT_FALSE(osChangeDirectory("nowhere"));
    EXPECT_EQ(osErrorIndicator(), ENOENT);
}

TEST_F(OsTest, ProgramsRunWithoutAShell) {
    EXPECT_EQ(osRunProgram("/bin/sh", {"-c", "exit 3"}), 3);
    // Arguments reach the program as they are: no shell sees them.
    EXPECT_EQ(osRunProgram("/bin/sh", {"-c", "test \"$0\" = 'a;b $(x)'", "a;b $(x)"}), 0);
    EXPECT_EQ(osRunProgram("/no/such/program", {}), -1);
    EXPECT_EQ(osErrorIndicator(), ENOENT);
    setenv("QUILLOW_TEST_VALUE", "x1", 1);
    EXPECT_STREQ(osGetEnvironment("QUILLOW_TEST_VALUE"), "x1");
    EXPECT_EQ(osGetEnvironment("QUILLOW_NO_SUCH_VALUE"), nullptr);
}

TEST_F(OsTest, RecordPoolRunsDryOnlyWhenTold) {
    std::vector<void*> records;
    for (int i = 0; i < kPoolRecords; ++i) {
        void* r = osAllocateRecord();
        ASSERT_NE(r, nullptr);
        records.push_back(r);
    }
    EXPECT_EQ(osAllocateRecord(), nullptr); // a full chart uses the whole pool
    osFreeRecord(records[5]);
    EXPECT_EQ(osAllocateRecord(), records[5]);
    for (void* r : records)
        osFreeRecord(r);
    EXPECT_EQ(osRecordsInUse(), 0);

    osLimitAllocations(1);
    EXPECT_NE(osAllocateRecord(), nullptr);
    EXPECT_EQ(osAllocateRecord(), nullptr);
}

TEST_F(OsTest, DataFilesComeFromTheCurrentDirectoryFirst) {
    std::filesystem::create_directory("share");
    writeFile("share/QLW.HLP", "shared");
    osSetDataDirectory(dir + "/share");
    EXPECT_EQ(osDataFile("QLW.HLP"), dir + "/share/QLW.HLP");
    EXPECT_EQ(osDataFile("QLW.SYM"), "QLW.SYM"); // nowhere: the bare name fails to open later
    writeFile("qlw.hlp", "local");
    EXPECT_EQ(osDataFile("QLW.HLP"), "QLW.HLP");
    EXPECT_EQ(osFindDataDirectory(dir + "/quillow", "/usr/share/quillow"), "/usr/share/quillow");
    std::filesystem::create_directory("data");
    writeFile("data/QLW.SYM", "");
    EXPECT_EQ(osFindDataDirectory(dir + "/quillow", "/usr/share/quillow"), dir + "/data");
}

TEST_F(OsTest, OnlyRegularFilesAreReadAndDataFilesFallBackPastOthers) {
    std::filesystem::create_directory("share");
    for (const char* name : {"QLW.CNF", "QLW.SYM", "QLW.HLP"})
        writeFile(std::string("share/") + name, "x");
    osSetDataDirectory(dir + "/share");
    std::filesystem::create_directory("QLW.CNF");
    ASSERT_EQ(::mkfifo("QLW.HLP", 0600), 0);
    ASSERT_EQ(::mkfifo("chart.flw", 0600), 0);
    EXPECT_EQ(osDataFile("QLW.CNF"), dir + "/share/QLW.CNF");
    EXPECT_EQ(osDataFile("QLW.HLP"), dir + "/share/QLW.HLP");
    // Read opens refuse what is not a regular file, at once: a pipe without a writer
    // would otherwise block the program.
    for (const char* name : {"QLW.CNF", "QLW.HLP", "CHART.FLW", "/dev/null"}) {
        SCOPED_TRACE(name);
        osResetError();
        EXPECT_EQ(osOpen(name, OpenMode::Read), kNoFile);
        EXPECT_EQ(osErrorIndicator(), ENOENT);
    }
    EXPECT_EQ(osOpenFileCount(), 0);
}

// A whole write into a full pipe nobody reads yet is interrupted by a signal: a harmless one
// (a resize) is retried and the write completes once the pipe is read; one that asks
// the program to end gives the write up, so that a stuck printer cannot keep the
// program alive.
TEST_F(OsTest, AnInterruptedWholeWriteIsRetriedUnlessTheProgramIsEnding) {
    const struct {
        const char* what;
        int signal;
        bool ending;
    } cases[] = {{"a resize", SIGWINCH, false}, {"SIGTERM", SIGTERM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        struct sigaction handler {
        }, before{};
        handler.sa_handler =
            c.ending ? [](int signal) { osNoteTerminationSignal(signal); } : [](int) {};
        sigemptyset(&handler.sa_mask);
        ASSERT_EQ(::sigaction(c.signal, &handler, &before), 0);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The pipe is full already: the write waits before its first byte.
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        while (::write(fds[1], "f", 1) == 1) {
        }
        ::fcntl(fds[1], F_SETFL, 0);
        const std::string bytes(1024, 'x');
        const pthread_t writer = ::pthread_self();
        std::atomic<bool> finished{false};
        std::thread other([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            ::pthread_kill(writer, c.signal);
            // Then the pipe is read, as a printer might take its bytes after all.
            for (int i = 0; i < (c.ending ? 200 : 10) && !finished; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            char buffer[65536];
            while (!finished)
                if (::read(fds[0], buffer, sizeof buffer) <= 0) break;
        });
        const ssize_t written = os_detail::writeFully(fds[1], bytes.data(), bytes.size());
        const int error = errno;
        finished = true;
        ::close(fds[1]);
        other.join();
        ::close(fds[0]);
        ::sigaction(c.signal, &before, nullptr);
        if (c.ending) {
            EXPECT_EQ(written, -1);
            EXPECT_EQ(error, EINTR);
        } else {
            EXPECT_EQ(written, static_cast<ssize_t>(bytes.size()));
        }
        osNoteTerminationSignal(0);
    }
}

} // namespace
