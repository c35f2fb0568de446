// COM1 and COM2 on a tty device: the instrument's line settings, raw,
// exclusive, DTR and RTS up while open. Waits poll the port, the break pipe
// and the keyboard, so Ctrl+C ends them and a key press is seen at once.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "ports/serial_settings.h"
#include "posix_util.h"
#include "state/program_end.h"
#include "state/record_layout.h"

namespace platform {
namespace {

using ports::ApplySettings;
using ports::HasSettings;
using ports::kInstrumentLine;

// Devices without modem lines (a pty) answer the line ioctls so.
bool NoModemLines(int error) { return error == ENOTTY || error == EINVAL; }

void Configure(int fd, const std::string& device, struct termios& original) {
  if (::tcgetattr(fd, &original) != 0) throw SystemError(errno, device);
  struct termios t = original;
  if (!ApplySettings(kInstrumentLine, t)) throw SystemError(errno, device);
  // HUPCL: should the program die, the last close still drops DTR.
  t.c_cflag |= HUPCL;
  if (::tcsetattr(fd, TCSANOW, &t) != 0) throw SystemError(errno, device);

  struct termios got {};
  if (::tcgetattr(fd, &got) != 0) throw SystemError(errno, device);
  if (!HasSettings(kInstrumentLine, got))
    throw std::system_error(EINVAL, std::generic_category(),
                            device + ": " + kInstrumentLine.Describe() + " not accepted");
}

class TtySerialLine : public console::SerialLine {
 public:
  TtySerialLine(const std::string& device, const BreakSignal& brk, int keyboard_fd)
      : device_(device), brk_(brk), keyboard_fd_(keyboard_fd) {
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw SystemError(errno, device);
    fd_ = UniqueFd(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
      throw SystemError(errno == EWOULDBLOCK ? EBUSY : errno, device);
    if (::ioctl(fd, TIOCEXCL) != 0 && !NoModemLines(errno)) throw SystemError(errno, device);
    Configure(fd, device, original_);
    configured_ = true;
    // What arrived while nobody listened (the rest of a refused transfer)
    // is not part of the record the operator is about to send.
    ::tcflush(fd, TCIFLUSH);
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      throw SystemError(errno, device);
    SetLines(TIOCMBIS);
  }

  // Never throws: it runs when a capture ends, also while an exception
  // (the break key, a lost port) unwinds, and a port that is gone can only
  // be let go.
  ~TtySerialLine() noexcept override {
    char ctrl_z = state::kCtrlZ;
    if (WriteAll(fd_.Get(), std::string_view(&ctrl_z, 1)) == 0) {
      while (::tcdrain(fd_.Get()) != 0 && errno == EINTR) {
      }
    }
    try {
      SetLines(TIOCMBIC);
    } catch (...) {
    }
    if (configured_) {
      // The settings go back as found, but never with echo: the line must
      // not talk back to the instrument while no attempt is listening.
      struct termios restore = original_;
      restore.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
      ::tcsetattr(fd_.Get(), TCSANOW, &restore);
    }
    ::ioctl(fd_.Get(), TIOCNXCL);
  }

  int Take() override {
    Fill();
    int c = static_cast<unsigned char>(buffer_[pos_++]);
    if (c == state::kCtrlZ) ended_ = true;
    return c;
  }

  bool AtEnd() override {
    if (ended_) return true;
    Fill();
    if (static_cast<unsigned char>(buffer_[pos_]) != state::kCtrlZ) return false;
    ++pos_;
    ended_ = true;
    return true;
  }

  console::LineEvent Wait(std::optional<std::chrono::milliseconds> timeout) override {
    if (ended_ || pos_ < buffer_.size()) return console::LineEvent::Data;
    return Poll(timeout, true);
  }

 private:
  void SetLines(unsigned long request) {
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(fd_.Get(), request, &lines) != 0 && !NoModemLines(errno))
      throw SystemError(errno, device_);
  }

  // Makes at least one received byte wait in the buffer; blocks in poll()
  // until the port or the break key has something.
  void Fill() {
    while (pos_ == buffer_.size()) Poll(std::nullopt, false);
  }

  // Waits for the port, the break key, the keyboard (when asked and
  // watched) and the timeout; received bytes go into the buffer.
  console::LineEvent Poll(std::optional<std::chrono::milliseconds> timeout, bool keys) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
    char chunk[4096];
    for (;;) {
      brk_.ThrowIfPressed();
      int wait_ms = -1;
      if (timeout) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return console::LineEvent::Timeout;
        wait_ms = static_cast<int>(left.count());
      }
      // A key is only reported to a caller that takes it off the keyboard;
      // anyone else would wake again at once.
      struct pollfd fds[3] = {
          {fd_.Get(), POLLIN, 0}, {brk_.Fd(), POLLIN, 0}, {keyboard_fd_, POLLIN, 0}};
      const nfds_t watched = keys && keyboard_fd_ >= 0 ? 3 : 2;
      if (::poll(fds, watched, wait_ms) < 0) {
        if (errno == EINTR) continue;
        throw SystemError(errno, device_);
      }
      if (fds[1].revents != 0) throw state::ProgramEnd::Break();
      if (fds[0].revents != 0) {
        ssize_t n = ::read(fd_.Get(), chunk, sizeof chunk);
        if (n > 0) {
          buffer_.assign(chunk, chunk + n);
          pos_ = 0;
          return console::LineEvent::Data;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // End of file or EIO: the device went away (adaptor unplugged, hangup).
        throw SystemError(n == 0 ? EIO : errno, device_);
      }
      if (watched == 3 && fds[2].revents != 0) {
        if (KeyboardGone(fds[2].revents)) {
          keyboard_fd_ = -1;  // a terminal that hung up has no keys to give
          continue;
        }
        return console::LineEvent::Key;
      }
    }
  }

  // Readable with nothing to read, or hung up: the keyboard is no more.
  bool KeyboardGone(short revents) const {
    if ((revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
    int pending = 0;
    return ::ioctl(keyboard_fd_, FIONREAD, &pending) != 0 || pending == 0;
  }

  std::string device_;
  const BreakSignal& brk_;
  int keyboard_fd_;  // -1: keys are not watched
  UniqueFd fd_;
  struct termios original_ {};
  bool configured_ = false;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace

SerialPorts::SerialPorts(const BreakSignal& brk, settings::SerialDevices devices, int keyboard_fd)
    : brk_(brk), devices_(std::move(devices)), keyboard_fd_(keyboard_fd) {}

std::string SerialPorts::DeviceName(int port) const {
  return port == 2 ? devices_.Com2 : devices_.Com1;
}

std::unique_ptr<console::SerialLine> SerialPorts::Open(int port) {
  return std::make_unique<TtySerialLine>(DeviceName(port), brk_, keyboard_fd_);
}

}  // namespace platform
