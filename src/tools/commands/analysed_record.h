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
// `problem` and nothing is returned. A short capture that took its missing
// values from the sample before is read through the raw store's own
// lookup (rawstore::StoredRecords::RecordAnalysed): the record completed
// as the bench completed it.
std::optional<std::string> RecordTheAnalysisUsed(const std::string& folder,
                                                 const SavedSample& sample, std::string& problem);

}  // namespace commands
