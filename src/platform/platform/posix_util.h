// Small helpers over POSIX calls shared by the platform files.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// A std::system_error for errno value `error`; what() reads "name: reason".
inline std::system_error SystemError(int error, const std::string& name) {
  return std::system_error(error, std::generic_category(), name);
}

// Writes all of `bytes` to a blocking descriptor, looping over EINTR and
// short counts. Returns 0, or the errno value of the write that failed.
int WriteAll(int fd, std::string_view bytes);

// Closes a descriptor, keeping errno as it was (for cleanup paths).
void CloseQuietly(int fd) noexcept;

// An owned file descriptor, closed with the object.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  int Get() const { return fd_; }
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void Reset() noexcept {
    if (fd_ >= 0) CloseQuietly(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace platform
