#include "terminal_input.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// Every string terminfo binds to a key code, with the key's name: the
// standard keys and the extended ones (modified cursor keys) that curses
// numbers at run time.
std::vector<KeySequence> CursesKeySequences() {
  std::vector<KeySequence> sequences;
  for (int code = KEY_MIN; code < KEY_MIN + 1024; ++code) {
    for (int i = 0;; ++i) {
      char* bytes = keybound(code, i);
      if (bytes == nullptr) break;
      const char* name = keyname(code);
      sequences.push_back({bytes, code, name != nullptr ? name : ""});
      std::free(bytes);
    }
  }
  return sequences;
}

int OpenTerminalAgain() {
  // The same terminal through a file description of our own.
  int fd = ::open("/proc/self/fd/0", O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const char* path = ::ttyname(STDIN_FILENO);
    if (path != nullptr) fd = ::open(path, O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (fd < 0) throw SystemError(errno, "terminal");
  return fd;
}

}  // namespace

TerminalInput::TerminalInput(int escape_delay_ms)
    : fd_(OpenTerminalAgain()), escape_delay_ms_(escape_delay_ms), decoder_(CursesKeySequences()) {}

bool TerminalInput::ReadAvailable(const BreakSignal& brk) {
  bool first_lost = false;
  const KeyDecoder::Sink add = [&](console::Key key) {
    if (keys_.Add(std::move(key)) == PendingKeys::Added::DroppedFirst) first_lost = true;
  };
  char buffer[4096];
  // The break key ends the reading: what was typed after it does not matter.
  while (!brk.Pressed()) {
    ssize_t n = ::read(fd_.Get(), buffer, sizeof buffer);
    if (n > 0) {
      decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), add);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && decoder_.AwaitsSequence()) {
      // The bytes so far may begin a key's sequence: give the rest its time.
      struct pollfd p {
        fd_.Get(), POLLIN, 0
      };
      if (::poll(&p, 1, escape_delay_ms_) > 0) continue;
    }
    // Nothing more now (or end of file, which the wait notices).
    decoder_.Flush(add);
    break;
  }
  return first_lost;
}

void TerminalInput::Discard() {
  keys_.Clear();
  decoder_.Reset();
  ::tcflush(fd_.Get(), TCIFLUSH);
}

}  // namespace platform
