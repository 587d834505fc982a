// Programs run from the editor, and how they end with it.

#include "harness.h"

#include "os/process.h"
#include "os/signals.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

class ProcessTest : public ProgramTest {};

TEST_F(ProcessTest, TheInterpreterGetsAHangUpWhenTheProgramEndsByASignal) {
    struct sigaction note {
    }, before{};
    note.sa_handler = [](int signal) { osNoteTerminationSignal(signal); };
    sigemptyset(&note.sa_mask);
    ASSERT_EQ(::sigaction(SIGALRM, &note, &before), 0);
    ::alarm(1);
    osRunProgram("/bin/sh", {"-c", "echo $$ > child.pid; exec sleep 30"});
    ::alarm(0);
    ::sigaction(SIGALRM, &before, nullptr);
    EXPECT_EQ(osTerminationSignal(), SIGALRM);
    osNoteTerminationSignal(0);

    pid_t child = 0;
    std::ifstream("child.pid") >> child;
    ASSERT_GT(child, 0);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 300 && ended == 0; ++i) {
        ended = ::waitpid(child, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the interpreter outlived the program";
    }
    ASSERT_EQ(ended, child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

// Whether the process has ended (gone, or a zombie nobody reaped yet).
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidField, name, state;
    if (!(stat >> pidField >> name >> state)) return ::kill(pid, 0) != 0;
    return state == "Z" || state == "X";
}

// The interpreter takes the terminal's foreground for a process group of its own, as a
// job-control shell does, and runs `sleep 300` there.
const std::vector<std::string> kInterpreter = {
    "-e", "use POSIX; $SIG{TTOU} = 'IGNORE'; setpgrp(0, 0); POSIX::tcsetpgrp(0, getpgrp());"
          "my $p = fork(); if ($p == 0) { exec('sleep', '300'); }"
          "open(my $f, '>', 'job.pid'); print $f $p; close($f); waitpid($p, 0);"};

// F8's wait for the interpreter, in a job on a terminal of its own (a pseudo-terminal
// whose session leader is another process, as a login shell is): the terminal closing
// (no SIGHUP comes to the job) or a SIGHUP sent to it ends the wait at once, as a
// hang-up, and the hang-up reaches what the interpreter runs.
TEST_F(ProcessTest, AHangUpDuringTheInterpreterEndsTheWaitAtOnceAndReachesItsJob) {
    if (::access("/usr/bin/perl", X_OK) != 0) GTEST_SKIP() << "needs perl";
    for (const bool closeTerminal : {true, false}) {
        SCOPED_TRACE(closeTerminal ? "the terminal closes" : "kill -HUP");
        std::filesystem::remove("job.pid");
        const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        const std::string slave = ::ptsname(master);
        int toLeader[2];
        ASSERT_EQ(::pipe(toLeader), 0);
        const pid_t leader = ::fork();
        if (leader == 0) {
            ::close(master);
            ::setsid();
            std::signal(SIGHUP, SIG_IGN);
            const int tty = ::open(slave.c_str(), O_RDWR);
            const pid_t job = ::fork();
            if (job == 0) {
                ::setpgid(0, 0);
                std::signal(SIGTTOU, SIG_IGN);
                ::tcsetpgrp(tty, ::getpgrp());
                std::signal(SIGTTOU, SIG_DFL);
                std::signal(SIGHUP, SIG_DFL);
                for (int fd = 0; fd < 3; ++fd)
                    ::dup2(tty, fd);
                ::close(tty);
                osCatchTerminationSignals();
                osRunProgram("/usr/bin/perl", kInterpreter);
                ::_exit(osTerminationSignal());
            }
            ::close(tty);
            (void)!::write(toLeader[1], &job, sizeof job);
            int status = 0;
            ::waitpid(job, &status, 0);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
        }
        ::close(toLeader[1]);
        pid_t job = 0;
        ASSERT_EQ(::read(toLeader[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
        ::close(toLeader[0]);
        pid_t sleeper = 0;
        for (int i = 0; i < 500 && sleeper == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            std::ifstream("job.pid") >> sleeper;
        }
        ASSERT_GT(sleeper, 0);
        const auto hungUp = std::chrono::steady_clock::now();
        if (closeTerminal)
            ::close(master);
        else
            ::kill(job, SIGHUP);
        int status = 0;
        pid_t done = 0;
        for (int i = 0; i < 500 && done == 0; ++i) {
            done = ::waitpid(leader, &status, WNOHANG);
            if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const auto took = std::chrono::steady_clock::now() - hungUp;
        if (!closeTerminal) ::close(master);
        const bool sleeperEnded = ended(sleeper);
        ::kill(sleeper, SIGKILL);
        if (done == 0) {
            ::kill(job, SIGKILL);
            ::waitpid(leader, &status, 0);
            ADD_FAILURE() << "the wait went on after the hang-up";
            continue;
        }
        EXPECT_LT(took, std::chrono::seconds(2));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), SIGHUP) << "the wait did not end as a hang-up";
        EXPECT_TRUE(sleeperEnded) << "the interpreter's job was left running";
    }
}

} // namespace
