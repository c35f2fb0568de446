// The instrument stand-in (tools/instrument_standin) as a child process of
// a test, and a watchdog that ends a test whose line has stopped moving.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace soak {

// The built stand-in (GRANULOG_STANDIN wins over the build's path).
std::string StandinPath();

class Standin {
 public:
  // Starts the stand-in with `args`, its standard error going to the file
  // `log_path`, and waits (up to 20 s) for the line path it prints first.
  // Throws std::runtime_error when it cannot be started.
  Standin(const std::vector<std::string>& args, const std::string& log_path);
  // Ends it if it still runs (SIGTERM, then SIGKILL) and reaps it.
  ~Standin();
  Standin(const Standin&) = delete;
  Standin& operator=(const Standin&) = delete;

  // The slave's path; empty when the stand-in ended without printing it.
  const std::string& SlavePath() const { return slave_path_; }
  // Waits until it has ended: its exit status (128 + signal when killed),
  // nullopt after the deadline.
  std::optional<int> WaitExit(std::chrono::milliseconds deadline = std::chrono::seconds(20));
  void Signal(int sig) const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string slave_path_;
};

// Fails a blocked test clearly instead of hanging CI: when Progress() has
// not been called for `quiet_limit`, it says so on standard error and
// presses the break key (SIGINT), which ends every wait of the program's
// serial code with ProgramEnd::Break; if the test still blocks 10 s later
// it aborts the process.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds quiet_limit);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  void Progress();
  bool Fired() const { return fired_; }

 private:
  void Watch(std::chrono::seconds quiet_limit);
  std::mutex mutex_;
  std::condition_variable cv_;
  long progress_ = 0;
  bool done_ = false;
  std::atomic<bool> fired_ = false;
  std::thread thread_;
};

}  // namespace soak
