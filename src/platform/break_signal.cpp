// Ctrl+C: the SIGINT handler writes one byte to a self-pipe that every
// blocking wait of the program polls beside its own descriptor.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "platform/platform.h"
#include "posix_util.h"
#include "state/program_end.h"

namespace platform {
namespace {

// The pipe's write end, for the handler: a signal handler can reach nothing
// but static storage, so this is the one static of the break key. -1 while
// no BreakSignal exists.
volatile sig_atomic_t g_break_write_fd = -1;

// The pipe's read end and the handler that was in place before ours.
int g_break_read_fd = -1;
struct sigaction g_previous_action;

void OnBreak(int) {
  int saved = errno;
  int fd = g_break_write_fd;
  if (fd >= 0) {
    char byte = 'B';
    // A full pipe already says "pressed"; nothing to do about a failure.
    [[maybe_unused]] ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved;
}

}  // namespace

BreakSignal::BreakSignal() {
  if (g_break_write_fd >= 0) throw std::logic_error("BreakSignal: only one may exist at a time");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw SystemError(errno, "break key pipe");
  g_break_read_fd = fds[0];
  g_break_write_fd = fds[1];
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked call returns EINTR and looks at the pipe
  if (::sigaction(SIGINT, &action, &g_previous_action) != 0) {
    int error = errno;
    g_break_write_fd = -1;
    ::close(fds[0]);
    ::close(fds[1]);
    g_break_read_fd = -1;
    throw SystemError(error, "SIGINT handler");
  }
}

BreakSignal::~BreakSignal() {
  ::sigaction(SIGINT, &g_previous_action, nullptr);
  int write_fd = g_break_write_fd;
  g_break_write_fd = -1;
  CloseQuietly(write_fd);
  CloseQuietly(g_break_read_fd);
  g_break_read_fd = -1;
}

int BreakSignal::Fd() const { return g_break_read_fd; }

bool BreakSignal::Pressed() const {
  // The byte stays in the pipe: once pressed, every later wait ends too.
  struct pollfd p {
    g_break_read_fd, POLLIN, 0
  };
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void BreakSignal::ThrowIfPressed() const {
  if (Pressed()) throw state::ProgramEnd::Break();
}

}  // namespace platform
