// One record named on the command line, as the sample selector takes it: a
// capture file (analysed for --tube), or a saved sample by its archive
// number or lab number (the latest of a lab number, with a note naming the
// others), whose record is the one its analysis used and whose tube is the
// archived one.
#pragma once

#include <optional>
#include <string>

#include "batch/capture_analysis.h"
#include "saved_samples.h"
#include "state/ta_classes.h"

namespace commands {

struct SelectedRecord {
  std::string Name;  // the file as given, or "sample 3 (AB123)"
  std::string Bytes;
  const state::Tube* Tube = nullptr;
  std::optional<SavedSample> Saved;  // set for a saved sample
};

// Reports on stderr ("granulog: ...") and returns nothing when the word
// names nothing that can be read, or a capture file is given without a
// tube. `tube` (from --tube) is also taken for a saved sample when given.
std::optional<SelectedRecord> SelectRecord(const std::string& word, const std::string& folder,
                                           const state::Tube* tube);

// A saved sample as a selected record: the record its analysis used and
// its archived tube (or `tube` when given). Reports on stderr and returns
// nothing when the record cannot be had.
std::optional<SelectedRecord> SelectSaved(SavedSample sample, const std::string& folder,
                                          const state::Tube* tube);

// The whole of a file; false with the reason when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& reason);

}  // namespace commands
