#pragma once
// A program run on a pseudo-terminal (80 x 25 unless asked), as a user's terminal would run it:
// what it writes is kept with the time it arrived and fed to an emulator that answers
// its queries.

#include "emulator.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

struct Launch {
    std::vector<std::string> argv;
    std::string directory;
    std::vector<std::string> environment; // NAME=value, added to a minimal environment
};

class PtySession {
  public:
    explicit PtySession(const Launch& launch, int rows = kRows, int columns = kColumns);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    Clock::time_point startedAt() const { return started_; }

    // Keys typed on the terminal; returns when they were written.
    Clock::time_point type(const std::string& bytes);
    // Waits until the program has written nothing for `quiet`; false at the limit.
    bool settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);
    // Waits until the output since the start holds text; the time its chunk arrived.
    bool waitFor(const std::string& text, std::chrono::milliseconds limit,
                 Clock::time_point* arrived = nullptr);

    // The output chunks that ended after offset: each one's end offset and arrival.
    std::vector<std::pair<std::size_t, Clock::time_point>> chunksAfter(std::size_t offset) const;

    // Everything written so far, and when the last byte came.
    std::size_t received() const;
    std::string receivedSince(std::size_t offset) const;
    Clock::time_point lastOutput() const;
    Snapshot screen() const;

    // Watches the output for text; the screen at the moment it passed, and the offset
    // just after it, once it has.
    void watchFor(const std::string& text);
    bool watched(Snapshot& screen, std::size_t& offset, std::chrono::milliseconds limit);

    // Waits for the program to end; its peak resident memory in kilobytes, or -1.
    long finish(std::chrono::milliseconds limit);

  private:
    void drain();

    pid_t pid_ = -1;
    int master_ = -1;
    Clock::time_point started_;
    mutable std::mutex mutex_;
    std::string output_;
    std::vector<std::pair<std::size_t, Clock::time_point>> chunks_; // end offset, arrival
    Clock::time_point lastOutput_;
    std::string mark_;
    std::size_t markFrom_ = 0, markEnd_ = 0;
    Snapshot markScreen_;
    Emulator emulator_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
};
