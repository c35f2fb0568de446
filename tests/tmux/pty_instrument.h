// A small stand-in for the instrument on a pseudo-terminal pair: the
// program opens the slave (its COM port); the test plays bytes onto the
// master the moment the program's next attempt is listening.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace wholerun {

class PtyInstrument {
 public:
  PtyInstrument();
  ~PtyInstrument();
  PtyInstrument(const PtyInstrument&) = delete;
  PtyInstrument& operator=(const PtyInstrument&) = delete;

  // The device the program opens.
  const std::string& SlavePath() const { return slave_path_; }
  // Plays bytes onto the line, about 1 ms per byte, from the moment the
  // program next opens the port (every open flushes the line's input, which
  // packet mode shows on the master). Runs in the background; a previous
  // transfer is finished first.
  void PlayOnNextOpen(std::string bytes);

 private:
  void Play(const std::string& bytes);
  int master_ = -1;
  int slave_ = -1;  // held open so the master does not see the line hung up
  std::string slave_path_;
  std::atomic<bool> stop_{false};
  std::thread player_;
};

}  // namespace wholerun
