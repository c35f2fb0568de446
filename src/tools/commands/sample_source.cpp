/*
 * Loads whatever a source word names as samples ready to plot. LoadSamples lets TakeWord choose
 * between the archive and a file; a file is then told apart by its content, first as a capture,
 * then as an export, and last as a distribution CSV. Each path ends in plot::MakeSample and adds
 * to one SourceSamples, whose Problem flag is set beside any samples that did load. Messages go to
 * stderr as they arise, so the caller sees only the flag.
 */
#include "sample_source.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "archive/archived_classes.h"
#include "archive_folders.h"
#include "batch/capture_analysis.h"
#include "export/exported_samples.h"
#include "export/sample_statistics.h"
#include "export/sample_text.h"
#include "input_files.h"
#include "sample_lookup.h"
#include "state/record_layout.h"
#include "state/ta_classes.h"
#include "statistics/distribution_csv.h"
#include "statistics/result_table_input.h"
#include "text/cp437.h"
#include "trail/line_format.h"

namespace commands {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string reason;
  std::optional<std::string> bytes = ReadInputFile(path, reason);
  if (!bytes)
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(path).c_str(), reason.c_str());
  return bytes;
}

namespace {

// A capture file through the pipeline, for the tube given.
std::optional<plot::Sample> CaptureSample(const std::string& source, const std::string& bytes,
                                          std::optional<float> tube) {
  // A missing tube and one that FindTube does not know both end as a null pointer, and so share
  // the message that lists the choices.
  const state::Tube* t = tube ? state::FindTube(*tube) : nullptr;
  if (t == nullptr) {
    std::fprintf(stderr, "granulog: %s: a capture file needs --tube (%s)\n",
                 trail::ShownText(source).c_str(), state::TubeChoices().c_str());
    return std::nullopt;
  }
  const state::TextTable no_labels{};  // the distribution needs no label
  const batch::FileResult r = batch::AnalyseCapture(source, bytes, *t, no_labels);
  if (!r.Analysed()) {
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(source).c_str(), r.Failure.c_str());
    return std::nullopt;
  }
  if (!r.Warning.empty())
    std::fprintf(stderr, "granulog: %s: %s\n", trail::ShownText(source).c_str(), r.Warning.c_str());
  // The stem drops folder and extension: "runs/AB12.DAT" is named "AB12". The source itself stands
  // in when the stem is empty.
  const std::string name = std::filesystem::path(source).stem().string();
  return plot::MakeSample({name.empty() ? source : name, t->Diameter},
                          statistics::FromResultTable(r.Sample.Sizes.TaResTable, *t));
}

// "AB123 (sample 12)", or "AB123 (sample 12, bench)" where samples of
// several folders are named together.
std::string LabSampleName(const std::string& lab, long long number,
                          const std::string& folder = "") {
  return lab + " (sample " + std::to_string(number) + (folder.empty() ? "" : ", " + folder) + ")";
}

// "Rows 1 and 12 (classes 3 and 14) are below 0.1 % ..."
std::string RecoveredNote(const archive::SampleValues& s, const std::vector<std::size_t>& rows) {
  std::string which, classes;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The separator goes before each item but the first: rows 1, 5 and 12 give "", ", " and " and
    // ", hence "1, 5 and 12".
    const char* between = i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ";
    which += between + std::to_string(rows[i]);
    // Row and class numbers differ, so both are named; a row without a class number shows "?".
    const std::optional<int> c = exporter::ClassNumber(s, rows[i]);
    classes += between + (c ? std::to_string(*c) : "?");
  }
  const bool one = rows.size() == 1;
  return std::string(one ? "Row " : "Rows ") + which + " (TA II class" + (one ? " " : "es ") +
         classes + "): below 0.1 %, counted as 0; the archive holds the front of " +
         (one ? "its" : "their") + " exponent form as the old archive rule cut it.";
}

// The archived sample the word names (the latest of a lab number). A sample whose class table does
// not read whole is refused; a problem elsewhere in the archive is reported and marks the load as
// not well (the sample itself is still drawn).
std::optional<plot::Sample> ArchivedSample(const selection::SampleWord& word,
                                           const std::string& folder, bool& archive_well) {
  std::optional<archive::SampleValues> found;
  const std::optional<NamedWalk> walk = ForEachNamed(
      folder, word, OfLab::Latest, [&found](archive::SampleValues&& s) { found = std::move(s); });
  // A walk is returned only when at least one sample was passed on, so found holds a value from
  // here on.
  if (!walk) return std::nullopt;
  // Set before the class table is tested, so the archive's state reaches the caller even when this
  // sample is refused.
  archive_well = walk->ArchiveWell;
  const archive::ClassTable table = archive::ArchivedClassTable(*found);
  // One unreadable class refuses the sample, since a distribution with a gap would be drawn as if
  // it were whole.
  if (table.Unreadable != 0) {
    std::fprintf(stderr, "granulog: %s: sample %lld: class %zu cannot be read\n", folder.c_str(),
                 found->Number, table.Unreadable);
    return std::nullopt;
  }
  try {
    const std::string name = LabSampleName(text::Cp437ToUtf8(found->LabNumber), found->Number);
    std::optional<float> tube;
    if (found->TubeDia) tube = static_cast<float>(*found->TubeDia);
    plot::Sample sample = plot::MakeSample(
        {name, tube, text::Cp437ToUtf8(found->SampleId), text::Cp437ToUtf8(found->CruiseId),
         text::Cp437ToUtf8(found->ProjectId), exporter::IsoDate(*found)},
        statistics::FromResultTable(table.Rows));
    // Recovered classes do not stop the sample: it is drawn, and the note travels with it to tell
    // which rows were counted as 0.
    if (const std::vector<std::size_t> rows = archive::RecoveredClasses(*found); !rows.empty())
      sample.Notes.push_back(RecoveredNote(*found, rows));
    return sample;
  } catch (const statistics::DistributionError& e) {
    std::fprintf(stderr, "granulog: %s: sample %lld: %s\n", folder.c_str(), found->Number,
                 e.what());
    return std::nullopt;
  }
}

// A problem may quote the file's own text: both are shown escaped.
void ReportProblems(const std::string& source,
                    const std::vector<statistics::CsvProblem>& problems) {
  const std::string shown = trail::ShownText(source);
  for (const statistics::CsvProblem& p : problems) {
    const std::string message = trail::ShownText(p.Message);
    // A line number of 0 or less marks a problem with no line of its own, which is shown without
    // one.
    if (p.Line > 0)
      std::fprintf(stderr, "granulog: %s:%d: %s\n", shown.c_str(), p.Line, message.c_str());
    else
      std::fprintf(stderr, "granulog: %s: %s\n", shown.c_str(), message.c_str());
  }
}

// Each sample of an export that reads whole, named as an archived sample is
// (with its folder when the export holds more than one).
void ExportSamples(const std::string& source, const exporter::ExportedSamples& exported,
                   SourceSamples& out) {
  ReportProblems(source, exported.Problems);
  // Problems in some rows set the flag but do not stop the samples that were read from being
  // loaded below.
  if (!exported.Problems.empty()) out.Problem = true;
  std::set<std::string> folders;
  // The folders are counted over the whole export before any name is made, so all names take the
  // same form: with one folder it is left out, with two or more each name carries its own.
  for (const exporter::ExportedSample& e : exported.Samples) folders.insert(e.Folder);
  for (const exporter::ExportedSample& e : exported.Samples) {
    const std::string name =
        LabSampleName(e.LabNumber, e.Number, folders.size() > 1 ? e.Folder : "");
    // The try stands inside the loop so that a sample whose rows make no distribution is reported
    // and left out while the rest still load.
    try {
      out.Samples.push_back(
          {source + ": " + name,
           plot::MakeSample({name, e.TubeDia}, statistics::FromResultTable(e.Rows))});
    } catch (const statistics::DistributionError& err) {
      std::fprintf(stderr, "granulog: %s:%d: %s: %s\n", trail::ShownText(source).c_str(), e.Line,
                   trail::ShownText(name).c_str(), err.what());
      out.Problem = true;
    }
  }
  // An export that is empty because of problems has already been reported, so this message is kept
  // for one that read well and holds nothing.
  if (exported.Samples.empty() && exported.Problems.empty()) {
    std::fprintf(stderr, "granulog: %s: the export holds no sample\n", source.c_str());
    out.Problem = true;
  }
}

}  // namespace

SourceSamples LoadSamples(const std::string& source, statistics::Basis basis,
                          std::optional<float> tube, const std::string& folder) {
  SourceSamples out;
  // Ends the paths that give at most one sample: it stores the sample under the source word, or
  // sets Problem when there is none. It changes out by reference, so the archive path below can
  // ignore the returned copy.
  auto one = [&](std::optional<plot::Sample> s) {
    if (s)
      out.Samples.push_back({source, std::move(*s)});
    else
      out.Problem = true;
    return out;
  };
  const std::optional<selection::SampleWord> taken = TakeWord(source, kSampleOrFile);
  if (!taken) return one(std::nullopt);
  if (taken->What != selection::Named::File) {
    bool well = true;
    one(ArchivedSample(*taken, folder, well));
    // Only ever raises the flag: assigning !well would wipe out the problem of a sample that was
    // refused in a sound archive.
    if (!well) out.Problem = true;
    return out;
  }
  const std::optional<std::string> text = ReadWholeFile(source);
  if (!text) return one(std::nullopt);
  // The emptiness test must come first, as the next one reads the first byte. A capture is known
  // by that byte alone; the tube matters only after that.
  if (!text->empty() && (*text)[0] == static_cast<char>(state::kStx))
    return one(CaptureSample(source, *text, tube));
  // Tried before the distribution reader. Once a text is taken as an export it stays one, even
  // with problems, and is not tried as a distribution.
  if (std::optional<exporter::ExportedSamples> exported = exporter::ReadExportedSamples(*text)) {
    ExportSamples(source, *exported, out);
    return out;
  }
  // The last resort, and the only path where basis is used; a text that is none of the three kinds
  // is reported with this reader's problems.
  const statistics::CsvDistribution csv = statistics::ReadDistributionCsv(*text, basis);
  if (!csv.Value) {
    ReportProblems(source, csv.Problems);
    return one(std::nullopt);
  }
  // The name inside the CSV comes first, then the file's stem, then the source as typed, so the
  // sample does not go without a name.
  const std::string name =
      csv.Name.empty() ? std::filesystem::path(source).stem().string() : csv.Name;
  return one(plot::MakeSample({name.empty() ? source : name, tube}, *csv.Value));
}

}  // namespace commands
