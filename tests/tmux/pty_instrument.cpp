#include "pty_instrument.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace wholerun {

PtyInstrument::PtyInstrument() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  slave_path_ = ::ptsname(master_);
  slave_ = ::open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  int on = 1;
  if (slave_ < 0 || ::ioctl(master_, TIOCPKT, &on) != 0)
    throw std::runtime_error("cannot set up " + slave_path_);
}

PtyInstrument::~PtyInstrument() {
  stop_ = true;
  if (player_.joinable()) player_.join();
  ::close(slave_);
  ::close(master_);
}

void PtyInstrument::PlayOnNextOpen(std::string bytes) {
  if (player_.joinable()) player_.join();
  player_ = std::thread([this, b = std::move(bytes)] { Play(b); });
}

void PtyInstrument::Play(const std::string& bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool listening = false;
  while (!listening && !stop_ && std::chrono::steady_clock::now() < deadline) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    // A packet's first byte: 0 for data (the CTRL-Z of a close), else status.
    if (n > 0 && (buf[0] & TIOCPKT_FLUSHREAD)) listening = true;
  }
  for (char c : bytes) {
    if (stop_ || !listening) return;
    if (::write(master_, &c, 1) != 1) return;
    ::usleep(1000);  // the pace of the serial line, about 9600 baud
  }
}

}  // namespace wholerun
