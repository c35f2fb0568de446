/*
 * Reads one saved sample back from the archive, makes its LIMS file and hands back either the path
 * written or a text saying why there is none.
 */
#include "runcontrol/lims_drop.h"

#include <exception>

#include "archive/reader.h"
#include "export/lims_file.h"

namespace runcontrol {

LimsDrop::Outcome LimsDrop::Drop(long archive_number) noexcept {
  const std::string what =
      "LIMS file of sample " + std::to_string(archive_number) + " not written: ";
  try {
    // The archive as saved, so that the file says what the archive says.
    archive::ArchiveReader reader(archive_);
    // Sample numbers run from 1 to Count(), so 0 is refused before Sample() is called.
    if (archive_number < 1 || archive_number > reader.Count())
      return {{}, what + "the sample is not in the archive"};
    const exporter::LimsOutcome made = exporter::MakeLimsFile(reader.Sample(archive_number));
    if (!made.File) return {{}, what + made.Refusal};
    return {exporter::DropLimsFile(disk_, folder_, *made.File), {}};
  } catch (const std::exception& e) {
    return {{}, what + e.what()};
  } catch (...) {
    return {{}, what + "an unknown failure"};
  }
}

}  // namespace runcontrol
