// granulog list: one line per archived sample, in archive order.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "archive_folders.h"
#include "cli_options.h"
#include "command_functions.h"
#include "export/sample_statistics.h"
#include "export/sample_text.h"
#include "in_order_lines.h"
#include "sample_selection.h"

namespace commands {
namespace {

// Left-aligned in width columns of the screen: a code page 437 text is
// padded by its characters, then shown in UTF-8.
std::string Column(const std::string& cp437, std::size_t width) {
  std::string padded = cp437;
  if (padded.size() < width) padded.resize(width, ' ');
  return exporter::Utf8Text(padded);
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// The few statistics a listing shows, right-aligned under their headings;
// "-" where a measure could not be computed. Every sample has the same
// columns in the same order, so each is found by its place, once.
std::string StatisticsColumns(const archive::SampleValues& s) {
  struct Shown {
    const char* name;
    int decimals;
    std::size_t width;
  };
  static constexpr Shown kShown[] = {{"d50_um", 2, 6},
                                     {"fw_sorting_phi", 2, 8},
                                     {"sand_pct", 1, 6},
                                     {"silt_pct", 1, 6},
                                     {"clay_pct", 1, 6}};
  static const std::vector<std::size_t> places = [] {
    const std::vector<statistics::Column>& all = statistics::NotComputedColumns();
    std::vector<std::size_t> at;
    for (const Shown& shown : kShown) {
      std::size_t i = 0;
      while (i < all.size() && all[i].Name != shown.name) ++i;
      at.push_back(i);
    }
    return at;
  }();
  // Only the shown measures are worked out to their digits.
  static const std::vector<bool> wanted = [] {
    std::vector<bool> w(statistics::NotComputedColumns().size(), false);
    for (std::size_t i : places)
      if (i < w.size()) w[i] = true;
    return w;
  }();
  const std::vector<statistics::ColumnValue> values = exporter::SampleStatisticValues(s, &wanted);
  std::string cells;
  for (std::size_t k = 0; k < std::size(kShown); ++k) {
    const double* x = places[k] < values.size() ? std::get_if<double>(&values[places[k]]) : nullptr;
    char text[400] = "-";
    std::size_t length = 1;
    if (x) {
      // The digits printf's %.*f gives (in the C locale whatever the
      // user's), cut to the column's 31 characters at most.
      const std::to_chars_result r =
          std::to_chars(text, text + sizeof text, *x, std::chars_format::fixed, kShown[k].decimals);
      length = std::min<std::size_t>(static_cast<std::size_t>(r.ptr - text), 31);
    }
    cells += "  " + RightAligned(std::string(text, length), kShown[k].width);
  }
  return cells;
}

// After the columns, for a sample whose volume % of some rows was recovered
// as below 0.1 % (and counts as 0 in the statistics): those rows.
std::string RecoveredColumn(const archive::SampleValues& s) {
  const std::vector<std::size_t> rows = archive::RecoveredClasses(s);
  if (rows.empty()) return {};
  std::string text = rows.size() == 1 ? "  recovered: row " : "  recovered: rows ";
  for (std::size_t i = 0; i < rows.size(); ++i)
    text += (i == 0 ? "" : i + 1 == rows.size() ? " and " : ", ") + std::to_string(rows[i]);
  return text + " below 0.1 %";
}

}  // namespace

int RunList(const Args& args) {
  CLI::App app{"Lists the archived samples, one line each, in archive order.", "granulog list"};
  SampleSelection selection;
  selection.AddOptions(app);
  bool with_stats = false;
  app.add_flag("--stats", with_stats,
               "add the median (D50, um), the graphic sorting (phi) and the sand, silt and clay"
               " percentages, from each sample's archived class table");
  if (std::optional<int> status = ParseOptions(app, args)) return *status;
  if (std::optional<std::string> why = selection.Resolve()) return UsageError(app, *why);
  const std::vector<std::string>& folders = selection.Folders;

  const bool with_folder = folders.size() > 1;
  std::string heading = "  No.  Lab    Tube  Sample ID         Date        Time";
  if (with_folder) heading = "Folder  " + heading;
  if (with_stats) heading += "  D50 um   Sorting  Sand %  Silt %  Clay %";
  std::printf("%s\n", heading.c_str());
  struct Listed {
    std::string Folder;
    archive::SampleValues Sample;
  };
  InOrderLines<Listed> lines(
      [&](std::string& line, const Listed& listed) {
        const archive::SampleValues& s = listed.Sample;
        if (with_folder) line = listed.Folder + "  ";
        line +=
            RightAligned(std::to_string(s.Number), 5) + "  " + Column(s.LabNumber, 5) + "  " +
            RightAligned(s.TubeText, 4) + "  " + Column(s.SampleId, 16) + "  " +
            Column(exporter::IsoDate(s).empty() ? s.DateText : exporter::IsoDate(s), 10) + "  " +
            exporter::Utf8Text(exporter::IsoTime(s).empty() ? s.TimeText : exporter::IsoTime(s));
        if (with_stats) line += StatisticsColumns(s);
        line += RecoveredColumn(s);
        line += '\n';
      },
      [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stdout); },
      // Without the statistics a line is too little work to hand on.
      with_stats);
  bool well = true;
  for (const std::string& folder : folders) {
    well &= ForEachSample(folder, [&](const std::string& f, archive::SampleValues&& s) {
      if (selection.Holds(s)) lines.Add({f, std::move(s)});
    });
  }
  lines.Finish();
  return well ? kAllWell : kProblem;
}

}  // namespace commands
