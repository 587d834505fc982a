#pragma once
// Reading and writing a descriptor whole, the one way os/ does it: an interrupted call
// is tried again, unless a signal asks the program to end; then it gives up, so that
// nothing can keep the program from ending.

#include <cstddef>
#include <sys/types.h>

namespace os_detail {

bool retryAfter(int error);
// The bytes read before the end of the file or `size`, or -1 (errno set) on a failure.
ssize_t readFully(int fd, void* buffer, std::size_t size);
// `size`, or -1 (errno set) when a write failed or wrote nothing.
ssize_t writeFully(int fd, const void* buffer, std::size_t size);

} // namespace os_detail
