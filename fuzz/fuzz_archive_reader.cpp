// The archive reader over arbitrary CLTR.NDX and CLTR.DAT on real files: it
// never crashes or throws; it offers no more samples than the count and
// both files hold; every problem names a file, and a record within reach;
// the fields of each sample it offers are the record's own bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "archive/count_check.h"
#include "archive/layout.h"
#include "archive/reader.h"
#include "fuzzing/archive_folder.h"
#include "fuzzing/check.h"
#include "platform/platform.h"

namespace {

using fuzzing::Check;

void CheckProblems(const std::vector<archive::Problem>& problems, long long most) {
  for (const archive::Problem& p : problems) {
    Check(p.File == "CLTR.NDX" || p.File == "CLTR.DAT", "problem without its file", p.Text());
    Check(p.Record >= 0 && p.Record <= most + 1, "problem names a record out of reach", p.Text());
    Check(!p.What.empty(), "problem says nothing", p.Text());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzzing::ScratchFolder folder;
  const fuzzing::ArchiveFiles input = fuzzing::SplitArchive(data, size);
  folder.Put(input);
  platform::Files files(folder.Path());
  archive::ArchiveReader reader(files);

  const auto whole = [](const std::optional<std::string>& f, std::size_t length) {
    return static_cast<long long>(f ? f->size() / length : 0);
  };
  const long long entries = std::max(0LL, whole(input.Index, 9) - 1);
  const long long records = whole(input.Records, 254);
  Check(reader.Exists() == (input.Index || input.Records), "existence");
  Check(reader.Count() <= std::min(entries, records), "count beyond the files");
  const archive::CountCheck check =
      archive::CheckCount(reader.Header(), {reader.IndexBytes(), reader.RecordBytes()});
  Check(!reader.Exists() || check.Agrees() || !reader.Problems().empty(),
        "a disagreement went unreported");
  if (check.Agrees() && check.CountIsText) Check(reader.Count() == check.Count, "count");
  CheckProblems(reader.Problems(), reader.Count());

  for (long long n = 1; n <= reader.Count(); ++n) {
    const archive::EntryValues e = reader.Entry(n);
    const archive::SampleValues s = reader.Sample(n);
    CheckProblems(e.Problems, reader.Count());
    CheckProblems(s.Problems, reader.Count());
    Check(s.Raw == input.Records->substr(static_cast<std::size_t>(n - 1) * 254, 254), "record");
    Check(e.Raw == input.Index->substr(static_cast<std::size_t>(n) * 9, 9), "entry");
    Check(s.ReportedClasses <= 16, "classes");
    if (s.Problems.empty()) {
      Check(s.Date && s.Time && s.TubeDia, "a clean record without date, time or tube");
      const std::string_view lab = archive::Take(s.Raw, archive::SampleRecordLayout::LabNumber);
      Check(lab.substr(0, s.LabNumber.size()) == s.LabNumber, "lab number");
    }
  }
  Check(folder.Read("CLTR.NDX") == input.Index && folder.Read("CLTR.DAT") == input.Records,
        "the reader changed a file");
  return 0;
}
