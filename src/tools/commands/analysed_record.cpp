/*
 * Hands the lookup straight to StoredRecordBytes, so its checks and problem texts apply here
 * unchanged.
 */
#include "analysed_record.h"

namespace commands {

std::optional<std::string> RecordTheAnalysisUsed(const std::string& folder,
                                                 const SavedSample& sample, std::string& problem) {
  return StoredRecordBytes(folder, sample, problem);
}

}  // namespace commands
