#include "os/process.h"

#include "os/background_task.h"
#include "os/errors.h"
#include "os/retry.h"
#include "os/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pipe whose ends close on exec; pipe2 where the system has it, else pipe and fcntl.
bool openCloseOnExecPipe(int fds[2]) {
#if defined(__linux__)
    return ::pipe2(fds, O_CLOEXEC) == 0;
#else
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

// How often a wait for a program that must be stoppable looks at its stop condition.
constexpr int kStopSliceMs = 50;
// How long a program asked to end with SIGTERM gets before SIGKILL ends it.
constexpr int kTermGraceMs = 500;

// Waits for pid; false when the wait was given up for a signal that ends the program.
bool waitFor(pid_t pid, int& status) {
    for (;;) {
        if (osTerminationSignal()) return false;
        if (::waitpid(pid, &status, 0) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

void sleepFor(int ms) {
    ::poll(nullptr, 0, ms);
}

// Ends pid, which leads a process group of its own, and whatever it started there (a
// background job, a child that ignores SIGTERM): the group gets SIGTERM, then SIGKILL
// when anything of it is left after the grace time; pid is reaped.
void endProcessGroup(pid_t pid) {
    int status = 0;
    bool reaped = false;
    ::killpg(pid, SIGTERM);
    ::killpg(pid, SIGCONT);
    for (int waited = 0; waited < kTermGraceMs; waited += kStopSliceMs) {
        reaped = reaped || ::waitpid(pid, &status, WNOHANG) == pid;
        if (reaped && ::killpg(pid, 0) != 0) return;
        sleepFor(kStopSliceMs);
    }
    ::killpg(pid, SIGKILL);
    while (!reaped && ::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// While SIGCHLD is noted, a child's change interrupts a wait on the terminal at once.
void onChild(int) {}

// Notes SIGCHLD and blocks it outside the wait, so that a child ending between the look
// at it and the wait cannot be missed; everything as before when the scope is left.
struct ChildWatch {
    struct sigaction old {};
    sigset_t outside{};
    sigset_t during{};
    ChildWatch() {
        struct sigaction sa {};
        sa.sa_handler = onChild;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGCHLD, &sa, &old);
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        sigprocmask(SIG_BLOCK, &child, &outside);
        during = outside;
        sigdelset(&during, SIGCHLD);
    }
    ~ChildWatch() {
        sigprocmask(SIG_SETMASK, &outside, nullptr);
        sigaction(SIGCHLD, &old, nullptr);
    }
    ChildWatch(const ChildWatch&) = delete;
    ChildWatch& operator=(const ChildWatch&) = delete;
};

// Waits up to ms (-1: no limit) for a child's change, a signal or the terminal on fd
// hanging up (fd -1: no terminal to watch); true when it hung up.
bool terminalHungUp(int fd, int ms, const ChildWatch& watch) {
    pollfd p{fd, 0, 0};
#if defined(__linux__)
    timespec limit{ms / 1000, (ms % 1000) * 1000000L};
    const int n = ::ppoll(&p, fd >= 0 ? 1 : 0, ms < 0 ? nullptr : &limit, &watch.during);
#else
    // Without ppoll the child's signal may come just before the wait: look again soon.
    (void)watch;
    const int n = ::poll(&p, fd >= 0 ? 1 : 0, ms < 0 || ms > kStopSliceMs ? kStopSliceMs : ms);
#endif
    return n > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// The terminal as an interactive program is given it: its modes and the process group
// in the foreground, so that both can be put back when the program stops.
struct TerminalHandOver {
    bool tty = false;
    termios modes{};
};

TerminalHandOver noteTerminal() {
    TerminalHandOver t;
    t.tty = ::tcgetattr(STDIN_FILENO, &t.modes) == 0;
    return t;
}

// While it lives SIGTTOU is ignored, so that a process not in the terminal's foreground
// may set the foreground and the modes without being stopped.
struct BackgroundTerminalWrites {
    struct sigaction old {};
    BackgroundTerminalWrites() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGTTOU, &ignore, &old);
    }
    ~BackgroundTerminalWrites() { sigaction(SIGTTOU, &old, nullptr); }
    BackgroundTerminalWrites(const BackgroundTerminalWrites&) = delete;
    BackgroundTerminalWrites& operator=(const BackgroundTerminalWrites&) = delete;
};

// Makes this process group the terminal's foreground again (a job-control program may
// have taken it) and puts back the modes the program was started with.
void takeTerminalBack(const TerminalHandOver& t) {
    if (!t.tty) return;
    const BackgroundTerminalWrites allowed;
    if (::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &t.modes);
}

// Waits for an interactive program. Stopping is the program's business, but a stopped
// program must not leave the terminal in its own modes: the terminal is taken back, this
// program stops too where a job-control shell can continue both, and the program is
// then continued (at once where nothing could continue it).
// Meanwhile the terminal is watched: its other side closing is a hang-up at once, also
// where no SIGHUP comes. The background task goes on while the program waits.
bool waitForInteractive(pid_t pid, int& status, const TerminalHandOver& terminal) {
    const ChildWatch watch;
    for (;;) {
        if (osTerminationSignal()) return false;
        const pid_t changed = ::waitpid(pid, &status, WUNTRACED | WNOHANG);
        if (changed < 0) {
            if (!os_detail::retryAfter(errno)) return false;
            continue;
        }
        if (changed == 0) {
            if (terminalHungUp(terminal.tty ? STDIN_FILENO : -1, osWaitWithin(-1), watch)) {
                osNoteTerminationSignal(SIGHUP);
                return false;
            }
            osRunBackgroundTaskWhenDue();
            continue;
        }
        if (!WIFSTOPPED(status)) return true;
        const pid_t group = ::getpgid(pid);
        takeTerminalBack(terminal);
        if (osJobControl()) {
            osStopProcess();
            std::signal(SIGTSTP, SIG_IGN);
        }
        if (terminal.tty && group > 0 && group != ::getpgrp()) {
            // A job-control program had the foreground: it gets it back as it goes on.
            const BackgroundTerminalWrites allowed;
            ::tcsetpgrp(STDIN_FILENO, group);
        }
        ::kill(pid, SIGCONT);
    }
}

// The program is ending by a signal or a hang-up: the interpreter, which holds the
// terminal, must not stay behind orphaned, nor what it runs. Its whole process group
// gets the hang-up, and so does the terminal's foreground group where it runs a job of
// its own; this program's own group is left alone (the shell it was started from may
// be in it): there the interpreter alone gets it. A stopped one is woken to take it.
void hangUpInterpreter(pid_t pid, const TerminalHandOver& terminal) {
    const pid_t own = ::getpgrp();
    const pid_t group = ::getpgid(pid);
    const pid_t foreground = terminal.tty ? ::tcgetpgrp(STDIN_FILENO) : -1;
    for (const pid_t g : {group, foreground == group ? -1 : foreground}) {
        if (g <= 0 || g == own) continue;
        ::killpg(g, SIGHUP);
        ::killpg(g, SIGCONT);
    }
    ::kill(pid, SIGHUP);
    ::kill(pid, SIGCONT);
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The errno a child reported through the report pipe after a failed exec, or 0 when
// the exec succeeded (the pipe closed without a word).
int execFailure(int reportEnd) {
    int execError = 0;
    const ssize_t n = os_detail::readFully(reportEnd, &execError, sizeof execError);
    ::close(reportEnd);
    return n == sizeof execError ? execError : 0;
}

bool writeAll(int fd, const std::string& text) {
    return os_detail::writeFully(fd, text.data(), text.size()) >= 0;
}

// A started child: its pid (-1 when fork failed, errno set) and the errno of its exec
// when none of the programs could start (0 once one runs).
struct Spawned {
    pid_t pid = -1;
    int execError = 0;
};

// Forks, and in the child runs prepare() and then the first of the programs that can
// be found, with args after its name. The child reports a failed exec through a pipe
// that closes on exec, so "could not start" is told apart from a program that ran and
// failed; the parent learns which before it returns.
template <class Prepare>
Spawned spawn(const std::vector<std::string>& programs, const std::vector<std::string>& args,
              Prepare&& prepare) {
    Spawned spawned;
    int report[2];
    if (!openCloseOnExecPipe(report)) return spawned;
    spawned.pid = ::fork();
    if (spawned.pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        errno = error;
        return spawned;
    }
    if (spawned.pid == 0) {
        ::close(report[0]);
        prepare();
        int error = ENOENT;
        for (const std::string& program : programs) {
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execvp(program.c_str(), argv.data());
            error = errno;
            if (error != ENOENT) break;
        }
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    spawned.execError = execFailure(report[0]);
    return spawned;
}

} // namespace

bool osWriteStandardOutput(const std::string& text) {
    return writeAll(STDOUT_FILENO, text);
}

bool osWriteStandardError(const std::string& text) {
    return writeAll(STDERR_FILENO, text);
}

const char* osGetEnvironment(const char* name) {
    return std::getenv(name);
}

int osRunProgram(const std::string& program, const std::vector<std::string>& args) {
    if (const int fault = os_detail::injectedFault(OsCall::Run, program)) {
        os_detail::fail(fault, false);
        return -1;
    }
    // While the program runs, Ctrl+C, Ctrl+\ and Ctrl+Z typed at the terminal are its
    // own: the whole foreground group gets them, and they must not end or stop this
    // program meanwhile.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{}, oldStop{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigaction(SIGTSTP, &ignore, &oldStop);
    const auto restoreSignals = [&] {
        sigaction(SIGINT, &oldInt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
        sigaction(SIGTSTP, &oldStop, nullptr);
    };
    const TerminalHandOver terminal = noteTerminal();
    const Spawned child = spawn({program}, args, [&oldStop] {
        std::signal(SIGPIPE, SIG_DFL);
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        if (oldStop.sa_handler != SIG_IGN) std::signal(SIGTSTP, SIG_DFL);
    });
    if (child.pid < 0) {
        const int error = errno;
        restoreSignals();
        os_detail::fail(error, false);
        return -1;
    }
    int status = 0;
    if (!waitForInteractive(child.pid, status, terminal)) hangUpInterpreter(child.pid, terminal);
    takeTerminalBack(terminal);
    restoreSignals();
    if (child.execError) {
        os_detail::fail(child.execError, false);
        return -1;
    }
    return exitStatus(status);
}

OsFile osStartFed(const std::vector<std::string>& programs, int& pid) {
    pid = 0;
    const std::string first = programs.empty() ? std::string() : programs.front();
    if (const int fault = os_detail::injectedFault(OsCall::Run, first)) {
        os_detail::fail(fault, false);
        return kNoFile;
    }
    int feed[2];
    if (!openCloseOnExecPipe(feed)) {
        os_detail::fail(errno, false);
        return kNoFile;
    }
    const Spawned spawned = spawn(programs, {}, [&feed] {
        // A group of its own, so that a stop reaches whatever it starts.
        ::setpgid(0, 0);
        ::close(feed[1]);
        // What the program prints (a job number, a complaint) must not land on the
        // program's screen.
        ::dup2(feed[0], STDIN_FILENO);
        ::fcntl(STDIN_FILENO, F_SETFD, 0);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
        }
        std::signal(SIGPIPE, SIG_DFL);
    });
    const pid_t child = spawned.pid;
    // Also here, so that the group exists before any stop, whichever side runs first.
    if (child > 0) ::setpgid(child, child);
    if (child < 0) {
        const int error = errno;
        ::close(feed[0]);
        ::close(feed[1]);
        os_detail::fail(error, false);
        return kNoFile;
    }
    ::close(feed[0]);
    if (const int execError = spawned.execError) {
        ::close(feed[1]);
        int status = 0;
        waitFor(child, status);
        // The program is missing or refused: an ordinary failure, never a device fault.
        osSetError(execError);
        return kNoFile;
    }
    const OsFile file = os_detail::adoptDescriptor(feed[1], first);
    if (file == kNoFile) {
        ::close(feed[1]);
        int status = 0;
        waitFor(child, status);
        os_detail::fail(EMFILE, false);
        return kNoFile;
    }
    pid = child;
    return file;
}

int osWaitFor(int pid, bool (*stop)()) {
    int status = 0;
    if (!stop) {
        if (waitFor(pid, status)) return exitStatus(status);
        osSetError(EINTR);
        return -1;
    }
    // A program that ends by itself at once (a spooler that has read its job) gets
    // one slice before the stop is looked at.
    for (bool looked = false;; looked = true) {
        const pid_t changed = ::waitpid(pid, &status, WNOHANG);
        if (changed == pid) return exitStatus(status);
        if (changed < 0 && errno != EINTR) {
            os_detail::fail(errno, false);
            return -1;
        }
        if (osTerminationSignal() || (looked && stop())) break;
        sleepFor(osWaitWithin(kStopSliceMs));
        osRunBackgroundTaskWhenDue();
    }
    endProcessGroup(pid);
    osSetError(EINTR);
    return -1;
}
