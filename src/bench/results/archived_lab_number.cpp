#include <string>
#include <system_error>

#include "archive/reader.h"
#include "archive/writer.h"
#include "results/results.h"
#include "selection/sample_word.h"

namespace results {

std::optional<long long> LatestArchivedAs(console::FileSystem& files,
                                          const state::SampleInfo& sample) {
  std::string lab = archive::LabNumberField(sample);
  lab.erase(lab.find_last_not_of(' ') + 1);
  try {
    archive::ArchiveReader reader(files);
    // A damaged or a full archive is the save's to report: it refuses the
    // save, saying why, so there is nothing to ask here.
    if (!reader.Problems().empty() || !reader.Check().Agrees()) return std::nullopt;
    if (reader.Count() >= archive::kArchiveLimit) return std::nullopt;
    // Only the lab number field is looked at: an entry's other fields have
    // no part in the question.
    for (long long n = reader.Count(); n >= 1; --n)
      if (selection::IsLabNumber(reader.EntryLabNumber(n), lab)) return n;
  } catch (const std::system_error&) {
    // An index that cannot be read: the save meets the same error and says so.
  }
  return std::nullopt;
}

}  // namespace results
