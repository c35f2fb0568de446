#include "platform/trail_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace platform {
namespace {

std::runtime_error Refused(const std::string& path, const std::string& why) {
  return std::runtime_error(path + ": " + why);
}

}  // namespace

std::string ReadKeyFile(const std::string& path) {
  // Not blocking: a pipe under the name must not hold the start up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) throw Refused(path, std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw Refused(path, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw Refused(path, "not a regular file");
  if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    throw Refused(path, std::string("the trail's key may be read or changed by others than its "
                                    "owner (mode ") +
                            mode + "); keep it for the laboratory's account only (chmod 600)");
  }
  if (st.st_size == 0) throw Refused(path, "the trail's key is empty");
  if (st.st_size > kMaxKeyBytes)
    throw Refused(path, "longer than any key (" + std::to_string(kMaxKeyBytes) + " bytes)");
  std::string key(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  while (got < key.size()) {
    const ssize_t n = ::read(fd, key.data() + got, key.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Refused(path, std::strerror(errno));
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  key.resize(got);
  if (key.empty()) throw Refused(path, "the trail's key is empty");
  return key;
}

}  // namespace platform
