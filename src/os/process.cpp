#include "os/process.h"

#include "os/errors.h"
#include "os/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A pipe whose ends close on exec; pipe2 where the system has it, else pipe and fcntl.
bool openReportPipe(int fds[2]) {
#if defined(__linux__)
    return ::pipe2(fds, O_CLOEXEC) == 0;
#else
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

} // namespace

const char* osGetEnvironment(const char* name) {
    return std::getenv(name);
}

int osRunProgram(const std::string& program, const std::vector<std::string>& args) {
    if (const int fault = os_detail::takeFault(OsCall::Run, program)) {
        os_detail::fail(fault, false);
        return -1;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The child reports a failed exec through this pipe, so "could not start" is told
    // apart from a program that ran and failed.
    int report[2];
    if (!openReportPipe(report)) {
        os_detail::fail(errno, false);
        return -1;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        os_detail::fail(errno, false);
        return -1;
    }
    if (pid == 0) {
        ::close(report[0]);
        std::signal(SIGPIPE, SIG_DFL);
        ::execvp(program.c_str(), argv.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int execError = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &execError, sizeof execError);
    } while (n < 0 && errno == EINTR && !osTerminationSignal());
    ::close(report[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR && !osTerminationSignal()) {
    }
    if (n == sizeof execError) {
        os_detail::fail(execError, false);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
