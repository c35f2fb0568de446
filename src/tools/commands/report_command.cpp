// granulog report: a project's or a cruise's samples as one HTML page with
// its pictures as SVG files and a workbook, in one folder.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_folders.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export_files.h"
#include "merged_samples.h"
#include "output_files.h"
#include "report/report.h"
#include "report_checks.h"
#include "sample_selection.h"
#include "sample_sets.h"

namespace commands {
namespace {

namespace fs = std::filesystem;

// What was selected, in words, for the page's heading.
std::string SelectionText(const SampleSelection& s) {
  // With project P and lab numbers AB1 chosen from folders x and y, this gives "project P, lab
  // numbers AB1 of x, y"; criteria left empty are not mentioned.
  std::string t;
  auto add = [&](const std::string& label, const std::string& value) {
    if (!value.empty()) t += (t.empty() ? "" : ", ") + label + value;
  };
  add("project ", s.Project);
  add("cruise ", s.Cruise);
  add("lab numbers ", s.Lab);
  add("from ", s.Since);
  add("to ", s.Until);
  std::string folders;
  for (const std::string& f : s.Folders) folders += (folders.empty() ? "" : ", ") + f;
  return (t.empty() ? "all samples" : t) + " of " + folders;
}

// A picture's file name from the sample's place in the selection and its
// lab number: letters and digits kept, anything else '_'.
std::string PictureName(std::size_t k, const report::ReportSample& r) {
  char number[40];
  // The place counts from 1 and is padded to three digits, so k = 0 with lab number "AB 12/3"
  // gives "sample-001-AB_12_3.svg". It also keeps names distinct when two lab numbers are equal or
  // become equal once their other characters are replaced.
  std::snprintf(number, sizeof number, "sample-%03zu-", k + 1);
  std::string name = number;
  if (!r.MergedFrom.empty()) return name + "merge.svg";
  // The unsigned type matters: std::isalnum is undefined for negative values other than EOF. The
  // test against 0x80 keeps out letters that a locale may accept beyond ASCII, so such a byte
  // becomes '_'.
  for (unsigned char c : r.Archived.Sample.LabNumber)
    name += std::isalnum(c) && c < 0x80 ? static_cast<char>(c) : '_';
  return name + ".svg";
}

}  // namespace

// Gathers the archived samples and the merged files first, then judges, draws and writes.
// Everything that can refuse the run outright comes before the first file is written, so a bad
// option, an unreadable merged file or an empty selection leaves no partial report.
int RunReport(const Args& args) {
  CLI::App app{
      "Writes the report of a selection of archived samples into a folder: report.html (summary "
      "table, pictures, a page per sample, conventions), each picture as an SVG file, and "
      "report.xlsx.",
      "granulog report"};
  SampleSelection selection;
  std::string dir;
  selection.AddOptions(app);
  app.add_option("-o,--output", dir, "the folder to write the report into (made if missing)")
      ->required();
  std::vector<std::string> merged_files;
  AddMergedOption(app, merged_files, "each gets its page");
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = selection.Resolve()) return UsageError(app, *why);
  if (std::optional<std::string> why = RefusedOutput(dir)) return UsageError(app, *why);

  std::vector<report::ReportSample> samples;
  bool well = true;
  for (const std::string& folder : selection.Folders)
    well &= ForEachSample(folder, [&](const std::string& f, archive::SampleValues&& s) {
      // Holds must look at the sample before it is moved into the report.
      if (selection.Holds(s)) samples.push_back(report::MakeReportSample({f, std::move(s)}));
    });
  const std::optional<std::vector<MergedSample>> merged = ReadMergedSamples(merged_files);
  if (!merged) return kProblem;
  if (samples.empty() && merged->empty()) {
    std::fputs("granulog: report: no archived sample is selected; nothing written\n", stderr);
    return kProblem;
  }
  // Without the settings there is no reference material or replicate limit
  // to judge by: the report is still written, and the status says so.
  const std::optional<settings::Settings> config = ToolSettings();
  if (config)
    CheckSamplesTogether(samples, *config);
  else
    std::fputs("granulog: report: no QC or replicate warnings: the settings cannot be read\n",
               stderr);
  // A merged sample is judged by none of the archived samples' rules.
  for (const MergedSample& m : *merged)
    samples.push_back(report::MergedReportSample(m.File, m.Sample));
  if (!MakeOutputFolder(dir)) return kProblem;
  const fs::path to(dir);
  const report::Pictures pictures = report::DrawPictures(samples);
  // Gathers the success of all the writes below; one failure does not stop the others.
  bool written = true;
  for (const auto& [name, svg] :
       {std::pair{"overlay.svg", &pictures.Overlay}, std::pair{"trend.svg", &pictures.Trend},
        std::pair{"probability.svg", &pictures.Probability},
        std::pair{"ternary.svg", &pictures.Ternary}})
    written &= WriteFileWhole((to / name).string(), *svg);
  // The index k counts every sample, drawn or not, so picture numbers can have gaps: if the second
  // of three is not drawn, the files are numbered 001 and 003.
  for (std::size_t k = 0; k < samples.size(); ++k)
    if (samples[k].Drawn)
      written &= WriteFileWhole((to / PictureName(k, samples[k])).string(),
                                plot::DistributionSvg(*samples[k].Drawn));
  written &= WriteWorkbook((to / "report.xlsx").string(), [&](exporter::Workbook& book) {
    // The list now holds merged samples too; they are skipped here and added from their own list,
    // as they have no archive record to give to the workbook.
    for (const report::ReportSample& r : samples)
      if (r.MergedFrom.empty()) book.Add(r.Archived);
    for (const MergedSample& m : *merged) AddToWorkbook(book, m);
  });
  written &= WriteFileWhole((to / "report.html").string(),
                            report::ReportHtml(samples, pictures, SelectionText(selection)));
  // Samples that could not be drawn are named on stderr with their last warning as the reason, but
  // they do not affect the exit status.
  for (const report::ReportSample& r : samples)
    if (!r.Drawn)
      std::fprintf(stderr, "granulog: %s: sample %lld: listed but not drawn: %s\n",
                   r.Archived.Folder.c_str(), r.Archived.Sample.Number,
                   r.Warnings.empty() ? "" : r.Warnings.back().c_str());
  std::fprintf(stderr, "granulog: %s: report of %zu samples written\n", dir.c_str(),
               samples.size());
  return well && written && config ? kAllWell : kProblem;
}

}  // namespace commands
