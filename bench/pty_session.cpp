/*
 * Runs a program on a pseudo-terminal and plays the terminal's side. A reader thread stamps each
 * chunk of output with its arrival time, appends it to a log and feeds it to the emulator, whose
 * replies go back as input. The calling thread types keys and polls this shared state for quiet, a
 * text or the program's end. One mutex guards log, chunk times, mark and emulator, so readers see
 * them in step.
 */
#include "pty_session.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

PtySession::PtySession(const Launch& launch, int rows, int columns)
    : emulator_(
          [this](const std::string& reply) {
              // A terminal's reply to a query goes back as input.
              if (master_ >= 0) (void)!::write(master_, reply.data(), reply.size());
          },
          rows, columns) {
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    std::vector<char*> argv;
    for (const std::string& a : launch.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8",
                                    "PATH=/usr/local/bin:/usr/bin:/bin",
                                    "HOME=" + launch.directory};
    env.insert(env.end(), launch.environment.begin(), launch.environment.end());
    // Pointers are taken only once env is complete, since growing the vector could move its
    // strings and leave them dangling.
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    // Taken before the fork, so times measured from it include process start-up; settle() also
    // counts from here until output comes.
    started_ = Clock::now();
    lastOutput_ = started_;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
        // execve does not search PATH, and the directory has already changed, so a relative
        // argv[0] resolves against launch.directory. If either call fails the child exits, yet
        // ok() still holds in the parent: it tells only that the fork worked.
        if (::chdir(launch.directory.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid_ < 0) return;
    reader_ = std::thread([this] { drain(); });
}

PtySession::~PtySession() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    // The reader notices this after at most one poll timeout. It is joined before master_ is
    // closed, so it never polls a closed or reused descriptor.
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) ::close(master_);
}

void PtySession::drain() {
    char buffer[65536];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) {
            // Once the program's side is closed, poll returns at once with POLLHUP, and without
            // this pause the loop would spin until stop_.
            if (p.revents & (POLLHUP | POLLERR)) std::this_thread::sleep_for(1ms);
            continue;
        }
        const Clock::time_point now = Clock::now();
        std::lock_guard<std::mutex> lock(mutex_);
        const std::size_t before = output_.size();
        output_.append(buffer, std::size_t(n));
        chunks_.emplace_back(output_.size(), now);
        lastOutput_ = now;
        std::size_t fed = 0;
        if (!mark_.empty() && !markEnd_) {
            const std::size_t at = output_.find(mark_, markFrom_);
            if (at != std::string::npos) {
                // The screen as it stood when the mark passed, before anything after it.
                markEnd_ = at + mark_.size();
                // The mark may begin in an earlier chunk but ends in this one, or it would have
                // been found before. With before = 100 and a 4-byte mark at 98, markEnd_ is 102
                // and 2 bytes are fed before the snapshot.
                fed = markEnd_ - before;
                emulator_.feed(buffer, fed);
                markScreen_ = emulator_.snapshot();
            }
        }
        emulator_.feed(buffer + fed, std::size_t(n) - fed);
    }
}

Clock::time_point PtySession::type(const std::string& bytes) {
    const Clock::time_point at = Clock::now();
    (void)!::write(master_, bytes.data(), bytes.size());
    return at;
}

bool PtySession::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const Clock::time_point begin = Clock::now();
    while (Clock::now() - begin < limit) {
        std::this_thread::sleep_for(2ms);
        const Clock::time_point now = Clock::now();
        // The second test keeps silence from before the call from counting, so a program that has
        // not yet begun to answer a key is not taken as settled.
        if (now - lastOutput() >= quiet && now - begin >= quiet) return true;
    }
    return false;
}

bool PtySession::waitFor(const std::string& text, std::chrono::milliseconds limit,
                         Clock::time_point* arrived) {
    const Clock::time_point begin = Clock::now();
    while (Clock::now() - begin < limit) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Searches from the start of the log, so text that came before the call matches at
            // once.
            if (const std::size_t at = output_.find(text); at != std::string::npos) {
                const std::size_t end = at + text.size();
                if (arrived)
                    for (const auto& [chunkEnd, time] : chunks_)
                        if (chunkEnd >= end) {
                            *arrived = time;
                            break;
                        }
                return true;
            }
        }
        std::this_thread::sleep_for(50us);
    }
    return false;
}

std::vector<std::pair<std::size_t, Clock::time_point>>
PtySession::chunksAfter(std::size_t offset) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<std::size_t, Clock::time_point>> after;
    // A chunk that straddles offset is included: with ends 100 and 180, offset 150 gives the one
    // ending at 180, and so does 100.
    for (const auto& chunk : chunks_)
        if (chunk.first > offset) after.push_back(chunk);
    return after;
}

std::size_t PtySession::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_.size();
}

std::string PtySession::receivedSince(std::size_t offset) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return offset < output_.size() ? output_.substr(offset) : std::string();
}

Clock::time_point PtySession::lastOutput() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastOutput_;
}

Snapshot PtySession::screen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return emulator_.snapshot();
}

void PtySession::watchFor(const std::string& text) {
    // Only output logged from now on can match, so call this before typing the keys that bring the
    // text. A new watch replaces the last one.
    std::lock_guard<std::mutex> lock(mutex_);
    mark_ = text;
    markFrom_ = output_.size();
    markEnd_ = 0;
}

bool PtySession::watched(Snapshot& screen, std::size_t& offset, std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    while (Clock::now() < end) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (markEnd_) {
                screen = markScreen_;
                offset = markEnd_;
                return true;
            }
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

long PtySession::finish(std::chrono::milliseconds limit) {
    const Clock::time_point begin = Clock::now();
    while (Clock::now() - begin < limit) {
        int status = 0;
        rusage usage{};
        const pid_t done = ::wait4(pid_, &status, WNOHANG, &usage);
        if (done == pid_) {
            // The process is reaped, so the destructor must not signal a number the system may
            // reuse; ok() is false from here on.
            pid_ = -1;
            return usage.ru_maxrss;
        }
        std::this_thread::sleep_for(1ms);
    }
    // At the limit the program is left running, for another call or the destructor to end.
    return -1;
}
