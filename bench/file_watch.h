#pragma once
// Tells when a file in a directory is put in place (renamed into it or closed after
// writing), to time saves and printouts to the moment their file is complete.

#include <chrono>
#include <string>

using Clock = std::chrono::steady_clock;

class FileWatch {
  public:
    explicit FileWatch(const std::string& directory);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Forgets what happened so far.
    void clear();
    // Waits until the named file is renamed into place or closed after writing; false
    // at the limit.
    bool waitFor(const std::string& name, std::chrono::milliseconds limit, Clock::time_point& at);
    // The same without waiting: whether it has been, by what is noted so far.
    bool happened(const std::string& name, Clock::time_point& at);

  private:
    int fd_ = -1;
};
