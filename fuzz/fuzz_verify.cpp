// Verify over arbitrary CLTR.NDX and CLTR.DAT on real files: it never
// crashes or throws, never writes, checks every sample the reader offers,
// and reports an error whenever the count disagrees with the files.
#include <cstddef>
#include <cstdint>

#include "archive/count_check.h"
#include "archive/reader.h"
#include "archive/verify.h"
#include "fuzzing/archive_folder.h"
#include "fuzzing/check.h"
#include "platform/platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using fuzzing::Check;
  static const fuzzing::ScratchFolder folder;
  const fuzzing::ArchiveFiles input = fuzzing::SplitArchive(data, size);
  folder.Put(input);
  platform::Files files(folder.Path());
  const archive::VerifyReport report = archive::VerifyArchive(files);

  archive::ArchiveReader reader(files);
  Check(report.Samples == reader.Count(), "not every sample checked");
  Check(report.Errors() + report.Warnings() == report.Problems.size(), "levels");
  const archive::CountCheck check =
      archive::CheckCount(reader.Header(), {reader.IndexBytes(), reader.RecordBytes()});
  if (reader.Exists() && !check.Agrees()) Check(report.Errors() > 0, "a damaged count passed");
  for (const archive::Problem& p : report.Problems) Check(!p.Text().empty(), "empty problem");
  Check(folder.Read("CLTR.NDX") == input.Index && folder.Read("CLTR.DAT") == input.Records,
        "verify changed a file");
  return 0;
}
