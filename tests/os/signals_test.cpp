// The signals that end the program: each is caught, and the fault signals put the
// terminal back before the process ends by them. Each case runs in a child process,
// on a pseudo-terminal of its own.

#include "os/signals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct ChildEnd {
    int status = 0;
    std::string written; // what the child wrote to its "terminal output"
    bool cookedAgain = false;
};

// Runs body in a child whose terminal modes were cooked when kept, then made raw, with
// the fault reset writing "RESET" to a pipe; body may write its own words there too.
ChildEnd runChild(void (*body)(int out)) {
    int master = -1, slave = -1;
    EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        osKeepTerminalModesForFaults(slave);
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        osSetFaultReset(pipeFds[1], "RESET");
        osCatchTerminationSignals();
        body(pipeFds[1]);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildEnd end;
    ::waitpid(child, &end.status, 0);
    char buffer[64];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        end.written.append(buffer, static_cast<std::size_t>(n));
    termios now{};
    ::tcgetattr(slave, &now);
    end.cookedAgain = (now.c_lflag & ICANON) && (now.c_lflag & ECHO);
    ::close(pipeFds[0]);
    ::close(master);
    ::close(slave);
    return end;
}

TEST(SignalsTest, AFaultOfTheProgramPutsTheTerminalBackAndEndsByItsSignal) {
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP}) {
        SCOPED_TRACE(signal);
        static int raised;
        raised = signal;
        // raise() is the program's own: the kernel reports it as not sent by kill.
        const ChildEnd end = runChild([](int) { ::raise(raised); });
        ASSERT_TRUE(WIFSIGNALED(end.status));
        EXPECT_EQ(WTERMSIG(end.status), signal);
        EXPECT_EQ(end.written, "RESET");
        EXPECT_TRUE(end.cookedAgain);
    }
}

TEST(SignalsTest, AFaultSignalSentByKillAndSigsysEndTheProgramLikeSigterm) {
    for (const int signal : {SIGSEGV, SIGABRT, SIGILL, SIGSYS}) {
        SCOPED_TRACE(signal);
        static int sent;
        sent = signal;
        // Noted, not acted on in the handler: the program goes on to keep its changes.
        const ChildEnd end = runChild([](int out) {
            ::kill(::getpid(), sent);
            if (osTerminationSignal() == sent) (void)!::write(out, "NOTED", 5);
        });
        ASSERT_TRUE(WIFEXITED(end.status));
        EXPECT_EQ(end.written, "NOTED");
    }
}

} // namespace
