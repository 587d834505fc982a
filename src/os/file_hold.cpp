#include "os/file_hold.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int heldFd = -1;
pid_t heldBy = 0; // a child forked since holds no lock of its own

struct flock wholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return lock;
}

} // namespace

bool osHoldFile(const std::string& path) {
    osReleaseHeldFile();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct flock lock = wholeFile(F_RDLCK);
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        ::close(fd);
        return false;
    }
    heldFd = fd;
    heldBy = ::getpid();
    return true;
}

void osReleaseHeldFile() {
    if (heldFd >= 0) ::close(heldFd);
    heldFd = -1;
}

long osFileHolder(const std::string& path) {
    // Closing any descriptor of a file ends this process's locks on it: the file held
    // here is not opened again.
    struct stat there {
    }, held{};
    if (heldFd >= 0 && heldBy == ::getpid() && ::lstat(path.c_str(), &there) == 0 &&
        ::fstat(heldFd, &held) == 0 && there.st_dev == held.st_dev && there.st_ino == held.st_ino)
        return 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    // Asking whether a write lock could be taken names a process that holds a lock.
    struct flock lock = wholeFile(F_WRLCK);
    const bool asked = ::fcntl(fd, F_GETLK, &lock) == 0;
    ::close(fd);
    return asked && lock.l_type != F_UNLCK ? static_cast<long>(lock.l_pid) : 0;
}
