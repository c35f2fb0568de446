// COM1 and COM2 on a tty device: the instrument's line settings, raw,
// exclusive, DTR and RTS up while open. Waits poll the port and the break
// pipe, so Ctrl+C ends them.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/platform.h"
#include "ports/serial_settings.h"
#include "posix_util.h"
#include "state/program_end.h"

namespace platform {
namespace {

using ports::ApplySettings;
using ports::HasSettings;
using ports::kInstrumentLine;

constexpr int kCtrlZ = 26;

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
  TtySerialLine(const std::string& device, const BreakSignal& brk) : device_(device), brk_(brk) {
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
    char ctrl_z = kCtrlZ;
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
    if (c == kCtrlZ) ended_ = true;
    return c;
  }

  bool AtEnd() override {
    if (ended_) return true;
    Fill();
    if (static_cast<unsigned char>(buffer_[pos_]) != kCtrlZ) return false;
    ++pos_;
    ended_ = true;
    return true;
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
    if (pos_ < buffer_.size()) return;
    buffer_.clear();
    pos_ = 0;
    char chunk[4096];
    for (;;) {
      brk_.ThrowIfPressed();
      struct pollfd fds[2] = {{fd_.Get(), POLLIN, 0}, {brk_.Fd(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        throw SystemError(errno, device_);
      }
      if (fds[1].revents != 0) throw state::ProgramEnd::Break();
      if (fds[0].revents == 0) continue;
      ssize_t n = ::read(fd_.Get(), chunk, sizeof chunk);
      if (n > 0) {
        buffer_.assign(chunk, chunk + n);
        return;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // End of file or EIO: the device went away (adaptor unplugged, hangup).
      throw SystemError(n == 0 ? EIO : errno, device_);
    }
  }

  std::string device_;
  const BreakSignal& brk_;
  UniqueFd fd_;
  struct termios original_ {};
  bool configured_ = false;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace

SerialPorts::SerialPorts(const BreakSignal& brk, settings::SerialDevices devices)
    : brk_(brk), devices_(std::move(devices)) {}

std::string SerialPorts::DeviceName(int port) const {
  return port == 2 ? devices_.Com2 : devices_.Com1;
}

std::unique_ptr<console::SerialLine> SerialPorts::Open(int port) {
  return std::make_unique<TtySerialLine>(DeviceName(port), brk_);
}

}  // namespace platform
