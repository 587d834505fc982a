#include "os/signals.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t pending = 0;

// Every signal whose default is to end the process, except the ones that report a
// fault of the program itself (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP,
// SIGSYS), SIGPIPE (ignored) and SIGXFSZ (ignored, so that a write over the file size
// limit fails like a full disk).
constexpr int kTerminating[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM,   SIGUSR1, SIGUSR2,
    SIGALRM,   SIGXCPU, SIGPROF, SIGVTALRM, SIGIO,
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

void onTerminate(int signal) {
    if (!pending) pending = signal;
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
