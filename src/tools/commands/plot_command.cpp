// granulog plot: the distribution as an SVG picture, or as HTML pages with
// the class table and the statistics.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "blank_sources.h"
#include "cli_options.h"
#include "command_functions.h"
#include "output_files.h"
#include "sample_source.h"
#include "state/ta_classes.h"

namespace commands {
namespace {

// A page's file name from the sample's name: letters, digits, '.', '-' and
// '_' kept, anything else '_', never hidden, unique in the batch.
std::string PageName(const std::string& name, std::set<std::string>& taken) {
  // Bytes are taken as unsigned char because std::isalnum is undefined for negative values. The
  // 0x80 limit holds in any locale, so a two-byte UTF-8 character becomes two underscores.
  std::string base;
  for (unsigned char c : name)
    base += (std::isalnum(c) || c == '-' || c == '_' || c == '.') && c < 0x80 ? static_cast<char>(c)
                                                                              : '_';
  // An empty name gives "sample", and ".x" gives "sample.x".
  if (base.empty() || base[0] == '.') base = "sample" + base;
  std::string page = base + ".html";
  // Two samples named "AB 1" get AB_1.html and AB_1-2.html; the name found is recorded so that the
  // next call avoids it.
  for (int n = 2; taken.count(page) != 0; ++n) page = base + "-" + std::to_string(n) + ".html";
  taken.insert(page);
  return page;
}

// Writes one page per sample, then the index. A page that fails is left out of the index and turns
// the result to kProblem, but the others are still written. The index entries point into samples,
// which must stay unchanged until IndexHtml has run.
int WriteHtml(const std::string& dir, const std::vector<plot::Sample>& samples) {
  if (!MakeOutputFolder(dir)) return kProblem;
  // Reserved from the start, so a sample named "index" gets index-2.html and the index does not
  // overwrite its page.
  std::set<std::string> taken = {"index.html"};
  std::vector<plot::IndexEntry> index;
  int status = kAllWell;
  for (const plot::Sample& s : samples) {
    const std::string page = PageName(s.Title.Name, taken);
    if (!WriteFileWhole((std::filesystem::path(dir) / page).string(), plot::SampleHtml(s))) {
      status = kProblem;
      continue;
    }
    index.push_back({&s, page});
  }
  if (!WriteFileWhole((std::filesystem::path(dir) / "index.html").string(), plot::IndexHtml(index)))
    status = kProblem;
  return status;
}

}  // namespace

int RunPlot(const Args& args) {
  CLI::App app{"The distribution as an SVG picture, or HTML pages with its table and statistics.",
               "plot"};
  std::string output, html_dir, basis = "volume";
  std::vector<std::string> sources;
  float tube = 0;
  std::string folder = ".";
  auto* out_opt = app.add_option("-o,--output", output,
                                 "write the SVG to this file (default: standard output)");
  auto* html_opt =
      app.add_option("--html", html_dir,
                     "write a page per SOURCE and index.html into this folder (made if missing)");
  out_opt->excludes(html_opt);
  auto* tube_opt =
      app.add_option("--tube", tube,
                     "the aperture tube, " + state::TubeChoices() +
                         " micrometres: the tube of a capture file, the title's of a CSV")
          ->check(CheckTube);
  app.add_option("--folder", folder,
                 "the archive of an archived sample's number or lab number (default: here)");
  app.add_option("--basis", basis, "what the amounts measure: volume (default) or number")
      ->check(CLI::IsMember({"volume", "number"}));
  app.add_option("SOURCE", sources,
                 "a CSV file of classes (lower_um,upper_um,amount), a capture file (with"
                 " --tube), or an archived sample's number or lab number")
      ->required();
  // With a blank: the records of capture files or saved samples, analysed
  // with the blank taken off.
  FullRecordOptions full;
  AddFullRecordOptions(app, full, false);
  if (std::optional<int> done = ParseOptions(app, args)) return *done;
  if (std::optional<std::string> why = FullRecordUsage(full)) return UsageError(app, *why);
  // Checked before anything is loaded; a single SOURCE may still hold several samples, which the
  // later check on the loaded samples catches.
  if (html_dir.empty() && sources.size() > 1) {
    std::fputs("granulog: plot: one SOURCE for an SVG; give --html DIR for several\n", stderr);
    return kUsage;
  }
  if (std::optional<std::string> why = RefusedOutput(output)) return UsageError(app, *why);

  const statistics::Basis kind =
      basis == "number" ? statistics::Basis::Number : statistics::Basis::Volume;
  // The option's count, not the value, tells whether a tube was given, since tube starts at 0.
  const std::optional<float> tube_dia =
      tube_opt->count() ? std::optional<float>(tube) : std::nullopt;
  std::vector<plot::Sample> samples;
  int status = kAllWell;
  // A source that cannot be loaded sets the status, and the remaining ones are still read, so the
  // pages of the good sources are written and the exit status still reports the problem.
  for (const std::string& src : sources) {
    if (full.Any()) {
      // Null when no --tube was given.
      const state::Tube* t = tube_dia ? state::FindTube(*tube_dia) : nullptr;
      if (std::optional<BlankSource> b = LoadWithBlank(src, full, t, folder))
        samples.push_back(std::move(b->Sample));
      else
        status = kProblem;
      continue;
    }
    SourceSamples loaded = LoadSamples(src, kind, tube_dia, folder);
    if (loaded.Problem) status = kProblem;
    for (SourceSample& s : loaded.Samples) samples.push_back(std::move(s.Sample));
  }
  if (html_dir.empty() && samples.size() > 1) {
    std::fprintf(stderr, "granulog: plot: %s holds %zu samples: give --html DIR for a page each\n",
                 sources.front().c_str(), samples.size());
    return kUsage;
  }
  // A failure to write decides the status; otherwise a problem met while loading is still
  // returned, even though the pages were written.
  if (!html_dir.empty()) {
    const int written = WriteHtml(html_dir, samples);
    return written != kAllWell ? written : status;
  }
  // Nothing loaded means there is no front sample to draw, so no output file is touched.
  if (samples.empty()) return status;
  const std::string svg = plot::DistributionSvg(samples.front());
  return WriteFileWhole(output, svg) ? status : kProblem;
}

}  // namespace commands
