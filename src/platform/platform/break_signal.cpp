// Ctrl+C: the SIGINT handler writes one byte to a self-pipe that every
// blocking wait of the program polls beside its own descriptor.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

#include "platform/platform.h"
#include "posix_util.h"
#include "state/program_end.h"

namespace platform {
namespace {

// The pipe's write end, for the handler: a signal handler can reach nothing
// but static storage, so these are the statics of the break key. -1 while
// no BreakSignal exists. The flag says the same as a byte in the pipe,
// without a system call: it is asked before every key a paste delivers.
volatile sig_atomic_t g_break_write_fd = -1;
// Lock-free, so the handler may set it; atomic, so a wait on another
// thread sees it.
std::atomic<bool> g_break_pressed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The pipe's read end and the handler that was in place before ours.
int g_break_read_fd = -1;
struct sigaction g_previous_action;

void OnBreak(int) {
  int saved = errno;
  int fd = g_break_write_fd;
  if (fd >= 0) {
    g_break_pressed.store(true);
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
  g_break_pressed.store(false);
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

// The byte stays in the pipe and the flag stays set: once pressed, every
// later wait ends too.
bool BreakSignal::Pressed() const { return g_break_pressed.load(); }

void BreakSignal::ThrowIfPressed() const {
  if (Pressed()) throw state::ProgramEnd::Break();
}

}  // namespace platform
