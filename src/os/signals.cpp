#include "os/signals.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <termios.h>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t pending = 0;

// Every signal whose default is to end the process, except the ones that report a
// fault of the program itself (below), SIGPIPE (ignored) and SIGXFSZ (ignored, so that
// a write over the file size limit fails like a full disk).
constexpr int kTerminating[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1, SIGUSR2,
    SIGALRM,   SIGXCPU, SIGPROF, SIGVTALRM, SIGIO,   SIGSYS,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

constexpr int kFaults[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};

// What puts the terminal back from inside a fault handler, prepared beforehand.
struct FaultReset {
    int modesFd = -1;
    termios modes{};
    int outFd = -1;
    char bytes[256] = {};
    std::size_t length = 0;
};
FaultReset faultReset;

void onTerminate(int signal) {
    if (!pending) pending = signal;
}

void onFault(int signal, siginfo_t* info, void*) {
    if (info && (info->si_code == SI_USER || info->si_code == SI_QUEUE)) {
        // Sent by another process: the program itself is sound and ends as on SIGTERM.
        if (!pending) pending = signal;
        return;
    }
    if (faultReset.modesFd >= 0) ::tcsetattr(faultReset.modesFd, TCSANOW, &faultReset.modes);
    if (faultReset.outFd >= 0 && faultReset.length > 0)
        (void)!::write(faultReset.outFd, faultReset.bytes, faultReset.length);
    // The signal is blocked until the handler returns; it then ends the process.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

volatile std::sig_atomic_t stopAsked = 0;
volatile std::sig_atomic_t continued = 0;
bool stopIgnoredAtStart = false;

void onStop(int) {
    stopAsked = 1;
}
void onContinue(int) {
    continued = 1;
}

void handle(int signal, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(signal, &sa, nullptr);
}

} // namespace

void osCatchTerminationSignals() {
    struct sigaction sa {};
    sa.sa_handler = onTerminate;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int signal : kTerminating)
        sigaction(signal, &sa, nullptr);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaction(signal, &sa, nullptr);
#endif
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction fault {};
    fault.sa_sigaction = onFault;
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_SIGINFO;
    for (int signal : kFaults)
        sigaction(signal, &fault, nullptr);
}

void osKeepTerminalModesForFaults(int fd) {
    if (::tcgetattr(fd, &faultReset.modes) == 0) faultReset.modesFd = fd;
}

void osSetFaultReset(int fd, const std::string& bytes) {
    faultReset.outFd = -1;
    faultReset.length = bytes.size() < sizeof faultReset.bytes ? bytes.size() : 0;
    std::memcpy(faultReset.bytes, bytes.data(), faultReset.length);
    faultReset.outFd = fd;
}

int osTerminationSignal() {
    return pending;
}

void osNoteTerminationSignal(int signal) {
    pending = signal;
}

void osEndBySignal(int signal) {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(signal, &sa, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

void osCatchStopSignals() {
    struct sigaction old {};
    sigaction(SIGTSTP, nullptr, &old);
    stopIgnoredAtStart = old.sa_handler == SIG_IGN;
    if (!stopIgnoredAtStart) handle(SIGTSTP, onStop);
    handle(SIGCONT, onContinue);
}

bool osTakeStopRequest() {
    const bool asked = stopAsked != 0;
    stopAsked = 0;
    return asked;
}

bool osTakeContinued() {
    const bool was = continued != 0;
    continued = 0;
    return was;
}

bool osJobControl() {
    return !stopIgnoredAtStart && ::getpgrp() != ::getsid(0);
}

void osStopProcess() {
    handle(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    // The whole job stops, as on Ctrl+Z at a cooked terminal: the shell hears of a stop
    // only when the process it waits for (a wrapper, a pipeline's other end) stops.
    ::kill(0, SIGTSTP);
    // Here the process runs again.
    if (!stopIgnoredAtStart) handle(SIGTSTP, onStop);
    stopAsked = 0;
}
