/*
 * Wraps write() and close() so that callers get complete writes and an undisturbed errno.
 */
#include "posix_util.h"

#include <unistd.h>

namespace platform {

int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // After a short count only the unwritten tail is tried again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

void CloseQuietly(int fd) noexcept {
  int saved = errno;
  ::close(fd);
  errno = saved;
}

}  // namespace platform
