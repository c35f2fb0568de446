// The record a saved sample's analysis used, for the tools that recompute
// from the raw store (channels, --blank, rederive --kd-factor), so that
// they agree with the bench's own result.
#pragma once

#include <optional>
#include <string>

#include "saved_samples.h"

namespace commands {

// The bytes of the record the sample's analysis used, checked against the
// sample's tie as StoredRecordBytes checks it; a problem is put in
// `problem` and nothing is returned.
//
// This reads the raw record as the store keeps it, as received. A short
// capture that took its missing values from the sample before is to be
// read through the raw store's own lookup of the record the analysis
// used, once the store gives one; every caller goes through here.
std::optional<std::string> RecordTheAnalysisUsed(const std::string& folder,
                                                 const SavedSample& sample, std::string& problem);

}  // namespace commands
