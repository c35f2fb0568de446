#include "output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace commands {
namespace {

bool Fail(const std::string& path, int err, const std::string& tmp) {
  std::fprintf(stderr, "granulog: %s: %s\n", path.c_str(), std::strerror(err));
  if (!tmp.empty()) ::unlink(tmp.c_str());
  return false;
}

}  // namespace

bool WriteFileWhole(const std::string& path, const std::string& bytes) {
  const std::filesystem::path target(path);
  std::string tmp =
      (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return Fail(path, errno, "");
  ::fchmod(fd, 0644);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Fail(path, err, tmp);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) return Fail(path, errno, tmp);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return Fail(path, errno, tmp);
  return true;
}

}  // namespace commands
