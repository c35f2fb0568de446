// granulog rederive: each saved sample recomputed from the raw record the
// raw store kept of it, and compared with its archive record byte for byte.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "calibration_rederive.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export/sample_text.h"
#include "label_texts.h"
#include "rederive/rederive.h"
#include "saved_samples.h"
#include "trail/line_format.h"

namespace commands {
namespace {

// "classes 1 and 12"
std::string Classes(const std::vector<std::size_t>& classes) {
  std::string text = classes.size() == 1 ? "class " : "classes ";
  for (std::size_t i = 0; i < classes.size(); ++i)
    text += (i == 0 ? "" : i + 1 == classes.size() ? " and " : ", ") + std::to_string(classes[i]);
  return text;
}

// Which rule stored the percentages that the two archive rules store
// differently: said once per sample, never a difference.
void SayRules(const std::string& name, const rederive::PercentRules& rules) {
  if (!rules.OldRule.empty())
    std::printf(
        "note: %s: the archive holds the old rule's volume %% of %s (the front of the "
        "exponent form, a value below 0.1 %%)\n",
        name.c_str(), Classes(rules.OldRule).c_str());
  if (!rules.Mended.empty())
    std::printf(
        "note: %s: the archive holds the mended rule's volume %% of %s (the plain "
        "decimal, cut to four characters)\n",
        name.c_str(), Classes(rules.Mended).c_str());
}

// The problems of one sample, each on its own line of standard output.
long CheckSample(const std::string& folder, const SavedSample& s, const state::TextTable& labels) {
  const std::string name = SampleName(s.Archived);
  // A problem may quote what the raw store's manifest holds.
  auto problem = [&name](const std::string& what) {
    std::printf("problem: %s: %s\n", trail::ShownText(name).c_str(),
                trail::ShownText(what).c_str());
  };
  std::string missing;
  std::string note;
  const std::optional<std::string> bytes = KeptRecordBytes(folder, s, missing, &note);
  if (!bytes) {
    problem(note.empty() ? missing : "it was " + note + "; " + missing);
    return 1;
  }
  const batch::FileResult result = rederive::Recompute(s.Archived, *bytes, labels);
  std::vector<std::string> found = TieProblems(s, result);
  if (!result.Analysed()) found.push_back("its raw record gives no result: " + result.Failure);
  if (result.Analysed()) {
    SayRules(name, rederive::RulesOfPercentages(s.Archived, result));
    const std::optional<archive::PercentReading>& reading = s.Archived.Percentages;
    if (found.empty() && reading && !reading->Either.empty())
      std::printf(
          "note: %s: its raw record settles the volume %% of %s, which the archive alone "
          "leaves open\n",
          name.c_str(), Classes(reading->Either).c_str());
    for (std::string& d : rederive::ReadingDifferences(s.Archived, result))
      found.push_back(std::move(d));
  }
  // A short capture whose carried values could not be taken back says so
  // first: that is why its classes differ.
  if (!found.empty() && !note.empty()) problem("it was " + note);
  for (const std::string& what : found) problem(what);
  return static_cast<long>(found.size());
}

}  // namespace

int RunRederive(const Args& args) {
  CLI::App app{
      "Recomputes saved samples from the raw records the raw store kept of them, through the\n"
      "same analysis as the bench program, and compares each with its archive record byte\n"
      "for byte. Every difference is named; so is a raw record that is missing or no\n"
      "longer matches its digest. A volume % below 0.1 % may be archived as the front of\n"
      "its exponent form (as earlier versions wrote it: \"5.46\") or as its plain decimal\n"
      "(\".054\"): both are the same result, and a note says which the archive holds.\n"
      "The exit status is 1 when any difference is found.",
      "granulog rederive"};
  std::string folder = ".";
  std::string labels_path;
  std::string which = "all";
  app.add_option("--folder", folder, "archive folder (default: the current one)");
  app.add_option("--labels", labels_path, "the header labels (default MS_LABEL.DAT of the folder)");
  app.add_option("SAMPLE", which, "archive number, lab number or all (the default)");
  CalibrationRun calibration;
  AddCalibrationOptions(app, calibration);
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = CalibrationUsage(app, calibration))
    return UsageError(app, *why);

  state::TextTable labels{};
  if (!ReadLabelTexts(labels_path, folder, labels)) return kProblem;
  if (CalibrationAsked(app)) {
    calibration.Folder = folder;
    calibration.Selection = which;
    return RederiveCalibration(calibration, labels);
  }
  const std::optional<selection::SampleWord> taken = TakeWord(which, kSamplesOrAll);
  if (!taken) return kProblem;
  long problems = 0;
  // One sample at a time, as the archive is read.
  const std::optional<SavedWalk> walk =
      ForEachSaved(folder, *taken, OfLab::Latest,
                   [&](const SavedSample& s) { problems += CheckSample(folder, s, labels); });
  if (!walk) return kProblem;
  // The samples that could be read are still rederived; the errors of the
  // archive itself are on standard error and count as one problem.
  if (!walk->ArchiveWell) {
    std::printf("problem: the archive in %s has errors, named on standard error\n", folder.c_str());
    ++problems;
  }
  std::printf("%zu sample%s rederived: %ld problem%s.\n", walk->Found, walk->Found == 1 ? "" : "s",
              problems, problems == 1 ? "" : "s");
  return problems == 0 ? kAllWell : kProblem;
}

}  // namespace commands
