// The one way the program ends from deep inside a step: thrown, caught in
// main, which restores the terminal and exits with ExitStatus.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace state {

class ProgramEnd : public std::exception {
 public:
  // Report empty: an ordinary end that prints nothing (quit, EndProgram).
  ProgramEnd(int exit_status, std::string report)
      : exit_status_(exit_status), report_(std::move(report)) {}

  int ExitStatus() const noexcept { return exit_status_; }
  const std::string& Report() const noexcept { return report_; }
  const char* what() const noexcept override { return report_.c_str(); }

  // The operator ended the run (quit answer, no capture file): status 0.
  static ProgramEnd Ordinary() { return ProgramEnd(0, ""); }
  // The break key: status 130 and the notice "*Break*".
  static ProgramEnd Break() { return ProgramEnd(130, "*Break*"); }
  // A file, device or printer error that no step handles: status 1.
  static ProgramEnd Error(std::string report) { return ProgramEnd(1, std::move(report)); }

  bool IsBreak() const noexcept { return exit_status_ == 130; }

 private:
  int exit_status_;
  std::string report_;
};

}  // namespace state
