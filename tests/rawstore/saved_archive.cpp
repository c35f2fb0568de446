// Saves samples as the bench program does, without the dialogue: each a
// variant of a capture (one channel's count raised by 400 × its variant),
// kept in the raw store, analysed for the 200 µm tube, appended to the
// archive and, when TIE is 1, tied to its archive number, in the bench
// program's order of calls.
//
//   rawstore_saved_archive FOLDER CAPTURE LETTERS FIRST COUNT TIE VARIANT [old]
//
// saves COUNT samples with lab numbers LETTERS<FIRST>, LETTERS<FIRST+1>, ...
// from variants VARIANT, VARIANT+1, ...; with `old`, each record's volume
// percentages as the writer before the mend stored them (the front of an
// exponent form kept as it stands).
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/layout.h"
#include "archive/writer.h"
#include "batch/capture_analysis.h"
#include "platform/platform.h"
#include "ports/files.h"
#include "rawstore/raw_store.h"
#include "state/ta_classes.h"
#include "support/capture_variants.h"

namespace {

// What the program keeps of a capture with value 150 raised.
std::string Variant(const std::string& capture, int k) {
  return support::RecordPart(support::CaptureVariant(capture, k));
}

// Rewrites the volume percentages of record n of CLTR.DAT by the old rule.
void OldRulePercentages(const std::string& folder, long long n, const state::ResultTable& table) {
  using L = archive::SampleRecordLayout;
  std::fstream dat(folder + "/CLTR.DAT", std::ios::in | std::ios::out | std::ios::binary);
  std::string record(L::Length, ' ');
  dat.seekg((n - 1) * static_cast<long long>(L::Length));
  dat.read(record.data(), static_cast<std::streamsize>(record.size()));
  for (std::size_t j = 1; j <= L::ClassCount; ++j)
    archive::Put(record, archive::ClassEntryField(j, archive::ClassEntryLayout::Percent),
                 archive::OldRulePercentText(table[j].VolumePct));
  dat.seekp((n - 1) * static_cast<long long>(L::Length));
  dat.write(record.data(), static_cast<std::streamsize>(record.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && !(argc == 9 && std::string(argv[8]) == "old")) {
    std::fputs(
        "usage: rawstore_saved_archive FOLDER CAPTURE LETTERS FIRST COUNT TIE VARIANT [old]\n",
        stderr);
    return 2;
  }
  const std::string folder = argv[1];
  std::ifstream in(argv[2], std::ios::binary);
  const std::string capture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int first = std::stoi(argv[4]), count = std::stoi(argv[5]), variant = std::stoi(argv[7]);
  const bool tie = std::string(argv[6]) == "1";
  platform::Files disk(".", platform::WithoutSyncs());
  rawstore::RawStore store(disk, folder, true);
  platform::Files files(folder);
  const state::TextTable labels{};
  for (int n = 0; n < count; ++n) {
    const std::string record = Variant(capture, variant + n);
    const rawstore::Kept kept = store.Keep(record, trail::FileSource("MSII.DAT"));
    const batch::FileResult result =
        batch::AnalyseCapture("MSII.DAT", record, *state::FindTube(200.0f), labels);
    if (!result.Analysed()) {
      std::fprintf(stderr, "%s\n", result.Failure.c_str());
      return 1;
    }
    state::RunState run = batch::ShownRun(result);
    run.Sample.Operator = "bench tech";
    run.Sample.SampleId = "CORE " + std::to_string(first + n);
    run.Sample.LabLetters = argv[3];
    run.Sample.LabDigits = std::to_string(first + n);
    const archive::SaveResult saved =
        archive::ArchiveSample(files, run.Sample, run.Stamp, run.TaResTable);
    if (saved.Outcome != archive::SaveOutcome::Saved) {
      std::fprintf(stderr, "%s\n", saved.Message.c_str());
      return 1;
    }
    if (argc == 9) OldRulePercentages(folder, saved.ArchiveNumber, run.TaResTable);
    if (tie) store.TieToArchive(kept, saved.ArchiveNumber, argv[3] + run.Sample.LabDigits);
  }
  return 0;
}
