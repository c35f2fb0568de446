// The laboratory archive as a fault leaves it: seeded with earlier samples
// before the run, then checked for what a stop or a failed write may and
// may not do to it.
#pragma once

#include <string>

#include "support/tmux_session.h"

namespace faults {

struct Archive {
  std::string Index;    // CLTR.NDX
  std::string Records;  // CLTR.DAT
};

// Writes an archive of `samples` earlier samples into the folder, with the
// demo files the program reads; returns what it wrote.
Archive SeedArchive(const support::TempDir& dir, int samples = 2);
// Both files as they are now (empty when absent).
Archive ReadArchive(const support::TempDir& dir);
// The count in the index header, as the program reads it.
long ArchiveCount(const Archive& archive);

// Both files byte for byte as before.
void ExpectUnchanged(const support::TempDir& dir, const Archive& before);
// The archive after a stop at any moment, a save perhaps among it: the
// count is the earlier one or one more, every counted sample has its index
// entry and its record, and nothing earlier has changed. Returns the count.
long ExpectConsistent(const support::TempDir& dir, const Archive& before);
// Exactly one sample more than `before`, the files their exact lengths.
void ExpectOneMore(const support::TempDir& dir, const Archive& before);

}  // namespace faults
