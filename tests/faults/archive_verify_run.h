// `granulog verify` run on a folder, as a user runs it from a shell.
#pragma once

#include <string>

#include "archive_check.h"
#include "support/tmux_session.h"

namespace faults {

struct VerifyRun {
  int Status = -1;     // exit status
  std::string Output;  // standard output and standard error
};
VerifyRun RunVerify(const support::TempDir& dir);

// An archive of `samples` earlier samples as the program writes them, with
// the demo files the program reads; returns what it wrote.
Archive SeedWrittenArchive(const support::TempDir& dir, int samples = 2);

}  // namespace faults
