#include "sample_source.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "archive_folders.h"
#include "batch/capture_analysis.h"
#include "console/cp437.h"
#include "console/text_rules.h"
#include "export/sample_statistics.h"
#include "export/sample_text.h"
#include "state/ta_classes.h"
#include "statistics/distribution_csv.h"
#include "statistics/result_table_input.h"

namespace commands {

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::fprintf(stderr, "granulog: %s: is a folder, not a file\n", path.c_str());
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "granulog: %s: %s\n", path.c_str(), std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    std::fprintf(stderr, "granulog: %s: read error\n", path.c_str());
    return std::nullopt;
  }
  return text.str();
}

namespace {

constexpr char kStartCharacter = '\x02';

// A capture file through the pipeline, for the tube given.
std::optional<plot::Sample> CaptureSample(const std::string& source, const std::string& bytes,
                                          std::optional<float> tube) {
  const state::Tube* t = tube ? state::FindTube(*tube) : nullptr;
  if (t == nullptr) {
    std::fprintf(stderr, "granulog: %s: a capture file needs --tube (%s)\n", source.c_str(),
                 state::TubeChoices().c_str());
    return std::nullopt;
  }
  const state::TextTable no_labels{};  // the distribution needs no label
  const batch::FileResult r = batch::AnalyseCapture(source, bytes, *t, no_labels);
  if (!r.Analysed()) {
    std::fprintf(stderr, "granulog: %s: %s\n", source.c_str(), r.Failure.c_str());
    return std::nullopt;
  }
  if (!r.Warning.empty())
    std::fprintf(stderr, "granulog: %s: %s\n", source.c_str(), r.Warning.c_str());
  const std::string name = std::filesystem::path(source).stem().string();
  return plot::MakeSample({name.empty() ? source : name, t->Diameter},
                          statistics::FromResultTable(r.Sample.Sizes.TaResTable));
}

// "12" (an archive number) or "AB123" (a lab number).
bool NamesAnArchivedSample(const std::string& source) {
  auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (digits(source)) return true;
  return source.size() >= 3 && source.size() <= 5 &&
         std::isalpha(static_cast<unsigned char>(source[0])) &&
         std::isalpha(static_cast<unsigned char>(source[1])) &&
         digits(std::string_view(source).substr(2));
}

// Sample number n, or the latest sample with lab number `lab`, of the
// archive. A sample whose class table does not read whole is refused; a
// problem elsewhere in the archive is reported and marks the load as not
// well (the sample itself is still drawn).
std::optional<plot::Sample> ArchivedSample(const std::string& source, const std::string& folder,
                                           bool& archive_well) {
  const bool by_number = source.find_first_not_of("0123456789") == std::string::npos;
  const long long n = by_number && source.size() <= 9 ? std::stoll(source) : -1;
  const std::string lab = console::UpperCase(source);
  std::optional<archive::SampleValues> found;
  std::string numbers;  // of every sample with that lab number
  std::size_t matches = 0;
  archive_well = ForEachSample(folder, [&](const std::string&, archive::SampleValues&& s) {
    if (by_number ? s.Number != n : s.LabNumber != lab) return;
    numbers += (matches++ ? ", " : "") + std::to_string(s.Number);
    found = std::move(s);  // the latest
  });
  if (!found) {
    std::fprintf(stderr, "granulog: %s: no file, and no archived sample %s in %s\n", source.c_str(),
                 source.c_str(), folder.c_str());
    return std::nullopt;
  }
  if (matches > 1)
    std::fprintf(stderr,
                 "granulog: lab number %s is archived %zu times (samples %s); the latest, sample "
                 "%lld, is used\n",
                 console::Cp437ToUtf8(lab).c_str(), matches, numbers.c_str(), found->Number);
  const exporter::ClassTable table = exporter::ArchivedClassTable(*found);
  if (table.Unreadable != 0) {
    std::fprintf(stderr, "granulog: %s: sample %lld: class %zu cannot be read\n", folder.c_str(),
                 found->Number, table.Unreadable);
    return std::nullopt;
  }
  try {
    const std::string name =
        console::Cp437ToUtf8(found->LabNumber) + " (sample " + std::to_string(found->Number) + ")";
    std::optional<float> tube;
    if (found->TubeDia) tube = static_cast<float>(*found->TubeDia);
    return plot::MakeSample(
        {name, tube, console::Cp437ToUtf8(found->SampleId), console::Cp437ToUtf8(found->CruiseId),
         console::Cp437ToUtf8(found->ProjectId), exporter::IsoDate(*found)},
        statistics::FromResultTable(table.Rows));
  } catch (const statistics::DistributionError& e) {
    std::fprintf(stderr, "granulog: %s: sample %lld: %s\n", folder.c_str(), found->Number,
                 e.what());
    return std::nullopt;
  }
}

}  // namespace

std::optional<plot::Sample> LoadSample(const std::string& source, statistics::Basis basis,
                                       std::optional<float> tube, const std::string& folder,
                                       bool* archive_problem) {
  std::error_code ec;
  if (!std::filesystem::exists(source, ec) && NamesAnArchivedSample(source)) {
    bool well = true;
    std::optional<plot::Sample> sample = ArchivedSample(source, folder, well);
    if (!well && archive_problem != nullptr) *archive_problem = true;
    return sample;
  }
  const std::optional<std::string> text = ReadWholeFile(source);
  if (!text) return std::nullopt;
  if (!text->empty() && (*text)[0] == kStartCharacter) return CaptureSample(source, *text, tube);
  const statistics::CsvDistribution csv = statistics::ReadDistributionCsv(*text, basis);
  if (!csv.Value) {
    for (const statistics::CsvProblem& p : csv.Problems) {
      if (p.Line > 0)
        std::fprintf(stderr, "granulog: %s:%d: %s\n", source.c_str(), p.Line, p.Message.c_str());
      else
        std::fprintf(stderr, "granulog: %s: %s\n", source.c_str(), p.Message.c_str());
    }
    return std::nullopt;
  }
  const std::string name = std::filesystem::path(source).stem().string();
  return plot::MakeSample({name.empty() ? source : name, tube}, *csv.Value);
}

}  // namespace commands
