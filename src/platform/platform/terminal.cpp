// The terminal front end on ncursesw: the 80 x 25 screen model drawn at the
// top-left, redrawn cell by cell where it changed, and the keyboard read
// into a bounded buffer of program keys. Waiting polls the terminal and the
// break pipe, so an idle program uses no CPU. Under a paste the screen is
// drawn once per batch of waiting keys, and the break key goes before any
// key still waiting.
#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/screen.h"
#include "exit_guard.h"
#include "platform/platform.h"
#include "posix_util.h"
#include "state/program_end.h"
#include "terminal_input.h"
#include "terminal_look.h"

namespace platform {
namespace {

constexpr int kLines = console::Screen::kLines;
constexpr int kColumns = console::Screen::kColumns;
constexpr int kBellsPerScreen = 2;
constexpr int kEscapeDelayMs = 25;

// Glyphs need a UTF-8 codeset. Numbers are formatted by the program's own
// rules, so LC_NUMERIC stays "C" whatever the user's locale says.
void SetUtf8Locale() {
  if (::setlocale(LC_ALL, "") == nullptr || std::strcmp(::nl_langinfo(CODESET), "UTF-8") != 0)
    ::setlocale(LC_ALL, "C.UTF-8");
  ::setlocale(LC_NUMERIC, "C");
}

ColorDepth DepthOfTerminal() {
  if (!has_colors() || start_color() == ERR) return ColorDepth::kNone;
  if (COLORS >= 16 && COLOR_PAIRS >= PairCount(ColorDepth::kSixteen)) return ColorDepth::kSixteen;
  if (COLORS >= 8 && COLOR_PAIRS >= PairCount(ColorDepth::kEight)) return ColorDepth::kEight;
  return ColorDepth::kNone;
}

void MakePairs(ColorDepth depth) {
  int colors = depth == ColorDepth::kSixteen ? 16 : 8;
  for (int fg = 0; fg < colors; ++fg)
    for (int bg = 0; bg < 8; ++bg)
      if (int pair = PairNumber(depth, fg, bg); pair > 0)
        init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
}

// Asks the terminal database before curses starts: newterm() on an unknown
// type loses the memory it set up, and a type that cannot place the cursor
// is refused before anything is written to the terminal.
void CheckTerminalType(const std::string& term) {
  int error = 0;
  bool known = setupterm(term.c_str(), STDOUT_FILENO, &error) == OK;
  if (!known && error != 1)  // 1 with ERR: a hardcopy terminal
    throw std::runtime_error("unknown terminal type \"" + term + "\"");
  bool places_cursor = known && cursor_address != nullptr && *cursor_address != '\0';
  if (cur_term != nullptr) del_curterm(cur_term);
  if (!places_cursor)
    throw std::runtime_error("terminal type \"" + term + "\" cannot place the cursor");
}

// Holds SIGWINCH back outside ppoll(), so a resize cannot slip in between
// reading the keys and going to sleep.
class WinchBlock {
 public:
  WinchBlock() {
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    pthread_sigmask(SIG_BLOCK, &winch, &old_);
  }
  ~WinchBlock() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  const sigset_t& Old() const { return old_; }

 private:
  sigset_t old_;
};

}  // namespace

struct Terminal::Impl {
  explicit Impl(const BreakSignal& b) : brk(b) {}

  const BreakSignal& brk;
  SCREEN* screen = nullptr;
  volatile sig_atomic_t active = 0;  // curses mode on
  bool alternate_screen = false;     // the terminal switches screens for curses
  ColorDepth depth = ColorDepth::kNone;

  console::Screen model;        // the last frame shown
  std::vector<CellLook> drawn;  // what the terminal shows; empty: unknown
  bool too_small = false;
  std::string exit_text;  // model as plain text, ready for Restore()
  std::optional<TerminalInput> input;
  int empty_wakes = 0;
  int bells_since_show = 0;
  int known_lines = 0;  // the size last drawn for
  int known_columns = 0;

  bool KeysWait() const { return input && !input->Empty(); }
  // Reads what the terminal holds into the queue, unless keys still wait
  // there: the rest stays with the terminal until the program wants it.
  void ReadKeysIfNoneWait() {
    if (active && !KeysWait() && input->ReadAvailable(brk)) beep();
  }
  void Draw();
  void DrawSizeNotice();
  void CheckSize();
  void OnResize();
  void Restore();
};

namespace {

// The terminal in curses mode, for the exit guard (atexit and signal
// handlers reach only static storage). Set while a Terminal exists.
Terminal* volatile g_terminal = nullptr;

void RestoreActiveTerminal() {
  if (Terminal* t = g_terminal) t->Restore();
}

}  // namespace

void Terminal::Impl::Draw() {
  if (too_small) return;
  std::vector<CellLook> looks = LooksOf(model, depth);
  bool full = drawn.size() != looks.size();
  for (int line = 0; line < kLines; ++line) {
    for (int column = 0; column < kColumns; ++column) {
      const CellLook& look = looks[static_cast<std::size_t>(line * kColumns + column)];
      if (!full && drawn[static_cast<std::size_t>(line * kColumns + column)] == look) continue;
      wchar_t text[2] = {static_cast<wchar_t>(look.Glyph), L'\0'};
      attr_t attributes = A_NORMAL;
      if (look.Bold) attributes |= A_BOLD;
      if (look.Blink) attributes |= A_BLINK;
      if (look.Reverse) attributes |= A_REVERSE;
      cchar_t cell;
      setcchar(&cell, text, attributes, static_cast<short>(look.Pair), nullptr);
      // The bottom-right cell reports ERR (the cursor cannot move on), yet
      // the character is drawn.
      mvwadd_wch(stdscr, line, column, &cell);
    }
  }
  drawn = std::move(looks);
  int column = model.Column() > kColumns ? kColumns : model.Column();
  wmove(stdscr, model.Line() - 1, column - 1);
  wrefresh(stdscr);
}

void Terminal::Impl::DrawSizeNotice() {
  werase(stdscr);
  std::string notice = "Please make this window at least 80 columns wide and 25 lines high (now " +
                       std::to_string(COLS) + " x " + std::to_string(LINES) + ").";
  mvwaddstr(stdscr, 0, 0, notice.c_str());
  wrefresh(stdscr);
  drawn.clear();
}

void Terminal::Impl::OnResize() {
  too_small = LINES < kLines || COLS < kColumns;
  if (too_small) {
    DrawSizeNotice();
    return;
  }
  // Whatever the terminal did to the old contents, draw it all afresh.
  werase(stdscr);
  clearok(curscr, TRUE);
  drawn.clear();
  Draw();
}

// The keys are read by the program itself, not by curses, so curses never
// reports a resize: the size is asked before every wait.
void Terminal::Impl::CheckSize() {
  int rows = LINES;
  int cols = COLS;
  struct winsize size {};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows = size.ws_row;
    cols = size.ws_col;
  }
  if (rows == known_lines && cols == known_columns) return;
  known_lines = rows;
  known_columns = cols;
  if (LINES != rows || COLS != cols) resizeterm(rows, cols);
  OnResize();
}

void Terminal::Impl::Restore() {
  if (!active) return;
  active = 0;
  endwin();
  // Curses drew on the alternate screen, which vanishes now: leave the last
  // frame behind as text on the normal one.
  if (alternate_screen) WriteAll(STDOUT_FILENO, exit_text);
}

Terminal::Terminal(const BreakSignal& brk) : impl_(std::make_unique<Impl>(brk)) {
  if (g_terminal != nullptr) throw std::logic_error("Terminal: only one may exist at a time");
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
    throw std::runtime_error("standard input and output must be a terminal");
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') throw std::runtime_error("TERM is not set");
  SetUtf8Locale();
  CheckTerminalType(term);

  // Our handlers go in first, so curses does not put in its own, which
  // would end the process by themselves.
  InstallExitGuard(RestoreActiveTerminal);
  impl_->screen = newterm(nullptr, stdout, stdin);
  if (impl_->screen == nullptr) {
    RemoveExitGuard();
    throw std::runtime_error(std::string("unknown terminal type \"") + term + "\"");
  }
  impl_->active = 1;
  g_terminal = this;
  impl_->alternate_screen = enter_ca_mode != nullptr && *enter_ca_mode != '\0';

  cbreak();  // Ctrl+C still raises SIGINT: the break key
  noecho();
  nonl();
  keypad(stdscr, TRUE);  // the terminal sends the key sequences of its terminfo entry
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  meta(stdscr, TRUE);
  typeahead(-1);  // a paste must not hold back the drawing
  try {
    impl_->input.emplace(kEscapeDelayMs);
  } catch (...) {
    impl_->Restore();
    g_terminal = nullptr;
    RemoveExitGuard();
    delscreen(impl_->screen);
    throw;
  }
  impl_->depth = DepthOfTerminal();
  if (impl_->depth != ColorDepth::kNone) MakePairs(impl_->depth);
  impl_->exit_text = PlainText(impl_->model);
  impl_->CheckSize();
}

Terminal::~Terminal() {
  Restore();
  g_terminal = nullptr;
  RemoveExitGuard();
  if (impl_->screen != nullptr) delscreen(impl_->screen);
}

void Terminal::Show(const console::Screen& screen) {
  impl_->bells_since_show = 0;
  impl_->model = screen;
  impl_->exit_text = PlainText(screen);
  if (impl_->active) impl_->Draw();
}

void Terminal::ShowBeforeKey(const console::Screen& screen) {
  // Keys already waiting are taken at once; the screen they leave is drawn
  // before the read that finds none.
  impl_->ReadKeysIfNoneWait();
  if (!impl_->KeysWait()) Show(screen);
}

void Terminal::Bell() {
  // Two bells a screen at most ("Must be 30 or 200" rings two): a paste
  // beyond the answer line's end must not send a bell for every key.
  if (!impl_->active || impl_->bells_since_show >= kBellsPerScreen) return;
  ++impl_->bells_since_show;
  beep();
}

std::optional<console::Key> Terminal::TakeKey() {
  impl_->ReadKeysIfNoneWait();
  if (!impl_->KeysWait()) return std::nullopt;
  impl_->brk.ThrowIfPressed();
  return impl_->input->Take();
}

void Terminal::DiscardTyped() {
  if (impl_->active) impl_->input->Discard();
}

bool Terminal::WaitForKey(std::optional<std::chrono::milliseconds> timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  WinchBlock winch;
  for (;;) {
    impl_->ReadKeysIfNoneWait();
    impl_->brk.ThrowIfPressed();
    if (impl_->KeysWait()) {
      impl_->empty_wakes = 0;
      return true;
    }
    if (impl_->active) impl_->CheckSize();

    struct timespec wait {};
    struct timespec* wait_for = nullptr;
    if (timeout) {
      auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      wait.tv_sec = static_cast<time_t>(ns / 1000000000);
      wait.tv_nsec = static_cast<long>(ns % 1000000000);
      wait_for = &wait;
    }
    // After Restore() the keyboard belongs to the shell again: only the
    // break key and the timeout end the wait.
    const int key_fd = impl_->active ? impl_->input->Fd() : -1;
    struct pollfd fds[2] = {{impl_->brk.Fd(), POLLIN, 0}, {key_fd, POLLIN, 0}};
    int ready = ::ppoll(fds, impl_->active ? 2 : 1, wait_for, &winch.Old());
    if (ready < 0) {
      if (errno == EINTR) continue;  // a resize (read as KEY_RESIZE) or another signal
      throw SystemError(errno, "terminal");
    }
    if (fds[0].revents != 0) throw state::ProgramEnd::Break();
    if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) throw SystemError(EIO, "terminal");
    if ((fds[1].revents & POLLIN) == 0) continue;

    // Readable yet nothing to read, twice in a row: the terminal has gone
    // (end of file); polling on would spin.
    int pending = 0;
    impl_->ReadKeysIfNoneWait();
    if (impl_->KeysWait()) continue;  // the break key first
    if (::ioctl(key_fd, FIONREAD, &pending) == 0 && pending == 0) {
      if (++impl_->empty_wakes >= 2) throw SystemError(EIO, "terminal");
    } else {
      impl_->empty_wakes = 0;
    }
  }
}

void Terminal::Restore() { impl_->Restore(); }

}  // namespace platform
