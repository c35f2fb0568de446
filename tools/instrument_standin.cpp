// Stands in for the Multisizer II on a pseudo-terminal pair: plays capture
// files onto the line, one transfer each time the program asks for data,
// for demos without the instrument and for whole-program tests.
//
// usage: granulog-standin [--link PATH] [--fast] [--on-request | --wait MS]
//                         [--noise N] [--timeout S] [--idle S] [--verbose] FILE...
//
// Standard output gets one line, the slave's path (the device the program
// opens), as soon as the line is ready. Exit status: 0 when every file was
// played, 2 when it stopped before (timeout, idle limit, a signal, the line
// lost), 1 for a usage error or a file or line that cannot be set up.
//
// How a request is seen (--on-request, the default): the stand-in keeps the
// slave open itself and puts the master in packet mode, so the kernel tells
// it each time the slave's input queue is flushed. GRANULOG flushes once on
// every open of the port, after setting it raw and before its first read, so
// the flush marks the exact moment from which sent bytes reach the attempt.
// A close shows as the CTRL-Z the program sends. A transfer the program
// abandons (it closed or opened the line again meanwhile) is cut off there.
// Readers that never flush need --wait MS instead.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ports/serial_settings.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr unsigned char kCtrlZ = 26;
// One character's time on the instrument's line (ten bit times at 9600 baud).
constexpr auto kCharTime = ports::kInstrumentLine.CharacterTime();
// At full speed a transfer goes out in pieces of this size, so that the
// program's close can cut off a transfer it abandons.
constexpr std::size_t kFastPiece = 1024;
// A master that keeps reporting EIO has lost its line for good.
constexpr auto kLostLimit = std::chrono::seconds(2);
// Line noise: no STX, no CTRL-Z.
constexpr std::string_view kNoise = "~#+noise 9600,N,8,1 .*=\r\n";

constexpr int kPlayed = 0;
constexpr int kFailed = 1;
constexpr int kStopped = 2;

struct Options {
  std::optional<std::string> link;
  bool fast = false;
  std::optional<long> wait_ms;  // none: on request
  long noise = 0;
  std::optional<long> timeout_s;
  long idle_s = 600;
  bool verbose = false;
  std::vector<std::string> files;
};

constexpr const char* kUsage =
    "usage: granulog-standin [--link PATH] [--fast] [--on-request | --wait MS]\n"
    "                        [--noise N] [--timeout S] [--idle S] [--verbose] FILE...\n";

struct UsageError {
  std::string message;
};

long Number(std::string_view option, const char* text) {
  if (text == nullptr) throw UsageError{std::string(option) + " needs a value"};
  long value = -1;
  const std::string_view s(text);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 0)
    throw UsageError{std::string(option) + ": not a whole number: " + std::string(s)};
  return value;
}

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--link") {
      if (next == nullptr) throw UsageError{"--link needs a path"};
      o.link = next;
      ++i;
    } else if (a == "--fast") {
      o.fast = true;
    } else if (a == "--on-request") {
      o.wait_ms.reset();
    } else if (a == "--wait") {
      o.wait_ms = Number(a, next);
      ++i;
    } else if (a == "--noise") {
      o.noise = Number(a, next);
      ++i;
    } else if (a == "--timeout") {
      o.timeout_s = Number(a, next);
      ++i;
    } else if (a == "--idle") {
      o.idle_s = Number(a, next);
      ++i;
    } else if (a == "--verbose" || a == "-v") {
      o.verbose = true;
    } else if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      std::exit(kPlayed);
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError{"unknown option " + std::string(a)};
    } else {
      o.files.emplace_back(a);
    }
  }
  if (o.files.empty()) throw UsageError{"no capture file given"};
  return o;
}

std::string ReadFile(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  if (!f) throw std::system_error(errno, std::generic_category(), name);
  std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw std::system_error(EIO, std::generic_category(), name);
  return bytes;
}

std::string Noise(long count) {
  std::string s;
  for (long i = 0; i < count; ++i) s += kNoise[static_cast<std::size_t>(i) % kNoise.size()];
  return s;
}

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }

 private:
  int fd_;
};

// A symbolic link to the slave, made at start and removed at the end when
// it still points there. Only an existing symbolic link is replaced.
class Link {
 public:
  Link(std::optional<std::string> path, const std::string& target)
      : path_(std::move(path)), target_(target) {
    if (!path_) return;
    struct stat st {};
    if (::lstat(path_->c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode))
        throw std::system_error(EEXIST, std::generic_category(),
                                *path_ + " (not a symbolic link, left alone)");
      ::unlink(path_->c_str());
    }
    if (::symlink(target_.c_str(), path_->c_str()) != 0)
      throw std::system_error(errno, std::generic_category(), *path_);
  }
  ~Link() {
    if (!path_) return;
    char got[4096];
    const ssize_t n = ::readlink(path_->c_str(), got, sizeof got);
    if (n >= 0 && std::string_view(got, static_cast<std::size_t>(n)) == target_)
      ::unlink(path_->c_str());
  }
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

 private:
  std::optional<std::string> path_;
  std::string target_;
};

// What the program did on the line since the stand-in last looked.
// Counts from the start: the data of a close may reach the master after
// the status of the next open, so only counts tell the two apart.
struct Seen {
  int flushes = 0;  // the program flushed its input: opens, ready to receive
  int ctrl_z = 0;   // CTRL-Z received: closes
};

// The pseudo-terminal pair and the signals that end the stand-in. The
// signals arrive through a signalfd, so every wait also watches them.
class Line {
 public:
  Line() {
    int master = -1;
    int slave = -1;
    char name[256];
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0)
      throw std::system_error(errno, std::generic_category(), "openpty");
    master_ = std::make_unique<Fd>(master);
    slave_ = std::make_unique<Fd>(slave);
    slave_path_ = name;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    // The line starts cooked but silent: nothing is echoed to the master.
    struct termios t {};
    if (::tcgetattr(slave, &t) != 0) throw std::system_error(errno, std::generic_category(), name);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
    if (::tcsetattr(slave, TCSANOW, &t) != 0)
      throw std::system_error(errno, std::generic_category(), name);
    int on = 1;
    if (::ioctl(master, TIOCPKT, &on) != 0)
      throw std::system_error(errno, std::generic_category(), "packet mode");
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    signals_ = std::make_unique<Fd>(::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK));
    if (signals_->Get() < 0) throw std::system_error(errno, std::generic_category(), "signalfd");
  }

  const std::string& SlavePath() const { return slave_path_; }
  bool Signalled() const { return signalled_; }
  bool Lost() const { return lost_since_ && Clock::now() - *lost_since_ > kLostLimit; }
  // Whether the program set the line as the instrument's is set (the
  // slave's settings are the program's).
  bool SetAsInstrument() const {
    struct termios t {};
    return ::tcgetattr(slave_->Get(), &t) == 0 && ports::HasSettings(ports::kInstrumentLine, t);
  }

  // Bytes sent that no reader has taken yet.
  int Waiting() const {
    int n = 0;
    return ::ioctl(slave_->Get(), FIONREAD, &n) == 0 ? n : 0;
  }

  // Waits until something happens on the line, a signal comes, the master
  // can take more bytes (when asked) or `until`; adds what the program did
  // to `seen`. Returns true when the master can take bytes.
  bool Wait(Clock::time_point until, bool want_write, Seen& seen) {
    const auto left = std::max(until - Clock::now(), Clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    struct timespec ts {
      static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)
    };
    const bool lost = lost_since_.has_value();
    struct pollfd fds[2] = {{signals_->Get(), POLLIN, 0},
                            // While the line reports EIO, polling it would only spin.
                            {lost ? -1 : master_->Get(),
                             static_cast<short>(POLLIN | POLLPRI | (want_write ? POLLOUT : 0)), 0}};
    if (lost && left > milliseconds(100)) ts = {0, 100'000'000};
    if (::ppoll(fds, 2, &ts, nullptr) < 0) {
      if (errno == EINTR) return false;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    if (fds[0].revents != 0) signalled_ = true;
    if (lost || fds[1].revents & (POLLIN | POLLPRI | POLLHUP | POLLERR)) Drain(seen);
    return !lost && (fds[1].revents & POLLOUT) != 0;
  }

  // Writes what the master takes now; the number of bytes written.
  std::size_t Send(std::string_view bytes) {
    const ssize_t n = ::write(master_->Get(), bytes.data(), bytes.size());
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO)
      throw std::system_error(errno, std::generic_category(), slave_path_);
    return 0;
  }

 private:
  // Reads every packet waiting on the master: status bytes (the flush of
  // the slave's input) and data (what the program sends).
  void Drain(Seen& seen) {
    unsigned char buf[4096];
    for (;;) {
      const ssize_t n = ::read(master_->Get(), buf, sizeof buf);
      if (n > 0) {
        lost_since_.reset();
        if (buf[0] == TIOCPKT_DATA) {
          seen.ctrl_z += static_cast<int>(std::count(buf + 1, buf + n, kCtrlZ));
        } else if (buf[0] & TIOCPKT_FLUSHREAD) {
          ++seen.flushes;
        }
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EIO) {
        if (!lost_since_) lost_since_ = Clock::now();
      }
      return;
    }
  }

  std::unique_ptr<Fd> master_;
  std::unique_ptr<Fd> slave_;  // kept open: the line never hangs up between attempts
  std::unique_ptr<Fd> signals_;
  std::string slave_path_;
  bool signalled_ = false;
  std::optional<Clock::time_point> lost_since_;
};

class Player {
 public:
  Player(const Options& o, Line& line, std::vector<std::string> transfers)
      : o_(o), line_(line), transfers_(std::move(transfers)) {
    if (o_.timeout_s) end_ = start_ + std::chrono::seconds(*o_.timeout_s);
  }

  // Plays every transfer; the exit status.
  int Run() {
    for (std::size_t k = 0; k < transfers_.size(); ++k) {
      if (!AwaitRequest() || !Play(k)) return Finish(kStopped);
    }
    AwaitLastClose();
    return Finish(kPlayed);
  }

 private:
  // Why the stand-in must stop now, or nullptr.
  const char* StopReason() const {
    const auto now = Clock::now();
    if (line_.Signalled()) return "ended by a signal";
    if (line_.Lost()) return "the line was lost";
    if (end_ && now >= *end_) return "timeout";
    if (now - last_activity_ >= std::chrono::seconds(o_.idle_s)) return "idle limit";
    return nullptr;
  }

  Clock::time_point WakeBy(Clock::time_point want) const {
    auto t = std::min(want, last_activity_ + std::chrono::seconds(o_.idle_s));
    return end_ ? std::min(t, *end_) : t;
  }

  void Note(const Seen& before) {
    if (seen_.flushes != before.flushes || seen_.ctrl_z != before.ctrl_z)
      last_activity_ = Clock::now();
  }

  bool Wait(Clock::time_point until, bool want_write = false) {
    const Seen before = seen_;
    const bool writable = line_.Wait(WakeBy(until), want_write, seen_);
    Note(before);
    return writable;
  }

  // Until the program asks for the next transfer (or the wait is over).
  bool AwaitRequest() {
    const auto due = last_end_ + milliseconds(o_.wait_ms.value_or(0));
    for (;;) {
      if (const char* why = StopReason()) {
        Log(why);
        return false;
      }
      if (o_.wait_ms ? Clock::now() >= due : seen_.flushes > served_) break;
      Wait(o_.wait_ms ? due : Clock::time_point::max());
    }
    served_ = seen_.flushes;
    closes_at_start_ = seen_.ctrl_z;
    last_activity_ = Clock::now();
    return true;
  }

  // The open being served was closed, or the program opened the line again:
  // it no longer listens to this transfer. (Open n is closed by CTRL-Z n.)
  bool Abandoned() const {
    return !o_.wait_ms && (seen_.ctrl_z >= served_ || seen_.flushes > served_);
  }

  // Sends one transfer; false when the stand-in must stop.
  bool Play(std::size_t k) {
    const std::string bytes = Noise(o_.noise) + transfers_[k];
    if (o_.verbose) {
      Log("transfer " + std::to_string(k + 1) + " of " + std::to_string(transfers_.size()) + ": " +
          std::to_string(bytes.size()) + " bytes");
      if (!o_.wait_ms && !line_.SetAsInstrument())
        Log("the line is not set to " + ports::kInstrumentLine.Describe());
    }
    const auto t0 = Clock::now();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      if (const char* why = StopReason()) {
        Log(why);
        return false;
      }
      if (Abandoned()) {
        if (o_.verbose)
          Log("transfer " + std::to_string(k + 1) + ": the program closed the line after " +
              std::to_string(sent) + " of " + std::to_string(bytes.size()) +
              " bytes; the rest is dropped");
        break;
      }
      // Bytes due by now: all of a piece at full speed, else one per character time.
      std::size_t due = bytes.size();
      if (o_.fast) {
        due = std::min(due, sent + kFastPiece);
      } else {
        due = std::min<std::size_t>(due,
                                    static_cast<std::size_t>((Clock::now() - t0) / kCharTime) + 1);
      }
      const std::size_t n =
          due > sent ? line_.Send(std::string_view(bytes).substr(sent, due - sent)) : 0;
      sent += n;
      if (n > 0) last_activity_ = Clock::now();  // a reader that takes nothing counts as idle
      if (sent == bytes.size()) break;
      if (n == 0 && due > sent) {
        Wait(Clock::now() + milliseconds(100), true);  // the line is full: until it takes more
      } else if (o_.fast) {
        Wait(Clock::now());  // only a look at what the program did
      } else {
        Wait(t0 + kCharTime * static_cast<long>(sent));
      }
    }
    ++played_;
    last_end_ = Clock::now();
    return true;
  }

  // After the last transfer: until the program has closed the line (or, for
  // a reader that sends nothing, has taken every byte for a while), so that
  // nothing sent is lost when the stand-in lets the line go.
  void AwaitLastClose() {
    constexpr auto kSettled = milliseconds(200);  // the kernel has passed every byte on
    std::optional<Clock::time_point> empty_since;
    for (;;) {
      if (o_.wait_ms ? seen_.ctrl_z > closes_at_start_ : seen_.ctrl_z >= served_) return;
      if (o_.wait_ms) {
        if (line_.Waiting() != 0) {
          empty_since.reset();
        } else if (!empty_since) {
          empty_since = Clock::now();
        } else if (Clock::now() - *empty_since >= kSettled) {
          return;
        }
      }
      if (const char* why = StopReason()) {
        Log(why);
        return;
      }
      Wait(Clock::now() + milliseconds(o_.wait_ms ? 20 : 1000));
    }
  }

  int Finish(int status) {
    if (o_.verbose)
      Log(std::to_string(played_) + " of " + std::to_string(transfers_.size()) +
          " transfers played, " + std::to_string(seen_.ctrl_z) + " CTRL-Z received");
    return status;
  }

  void Log(const std::string& what) const { std::cerr << "granulog-standin: " << what << "\n"; }

  const Options& o_;
  Line& line_;
  std::vector<std::string> transfers_;
  Seen seen_;
  int served_ = 0;  // opens that got their transfer (on request)
  int closes_at_start_ = 0;
  std::size_t played_ = 0;
  const Clock::time_point start_ = Clock::now();
  std::optional<Clock::time_point> end_;
  Clock::time_point last_activity_ = start_;
  Clock::time_point last_end_ = start_;
};

}  // namespace

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);  // a reader of the path line that went away costs nothing
  Options o;
  try {
    o = Parse(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "granulog-standin: " << e.message << "\n" << kUsage;
    return kFailed;
  }
  try {
    std::vector<std::string> transfers;
    for (const auto& f : o.files) transfers.push_back(ReadFile(f));
    Line line;
    Link link(o.link, line.SlavePath());
    std::cout << line.SlavePath() << std::endl;
    return Player(o, line, std::move(transfers)).Run();
  } catch (const std::system_error& e) {
    std::cerr << "granulog-standin: " << e.what() << "\n";
    return kFailed;
  }
}
