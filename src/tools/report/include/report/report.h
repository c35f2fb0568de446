// The project report: a selection of archived samples as one
// self-contained HTML page (a summary table, pictures of the whole
// selection, a page per sample laid out for A4, the conventions) and the
// same pictures as SVG files. Text in, text out; no I/O.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/sample_rows.h"
#include "plot/plot.h"

namespace report {

// One sample of the selection: as archived, and as drawn when its class
// table reads as a distribution.
struct ReportSample {
  exporter::ArchivedSample Archived;
  std::optional<plot::Sample> Drawn;
  std::vector<std::string> Warnings;  // for the summary's warning column
  // A merged sample (two tubes' runs as one distribution) is no archived
  // one: the file it was read from; empty for an archived sample.
  std::string MergedFrom = {};
};

// The sample with its distribution, statistics and warnings (a class table
// that cannot be read, a damaged record, measures that cannot be computed).
ReportSample MakeReportSample(exporter::ArchivedSample archived);

// A merged sample read from `file`, named as the merge of its two sources;
// it has no archived fields.
ReportSample MergedReportSample(const std::string& file, plot::Sample drawn);

// "AB123" or, when the sample has an identifier, "AB123 CORE 1": how a
// picture of the selection names the sample; a merged sample by its name.
std::string ShortName(const ReportSample& s);

// The pictures of the selection, each a standalone SVG document.
std::string OverlaySvg(const std::vector<ReportSample>& samples);
std::string TrendSvg(const std::vector<ReportSample>& samples);
std::string ProbabilitySvg(const std::vector<ReportSample>& samples);
std::string TernarySvg(const std::vector<ReportSample>& samples);

struct Pictures {
  std::string Overlay, Trend, Probability, Ternary;
};
Pictures DrawPictures(const std::vector<ReportSample>& samples);

// The whole page. `selection` says in words what was selected
// ("project P7, 2001-03-01 to 2001-03-31").
std::string ReportHtml(const std::vector<ReportSample>& samples, const Pictures& pictures,
                       const std::string& selection);

// The coordinates the pictures are drawn on.
//
// The probability axis: a cumulative percentage at the standard normal
// quantile z of its fraction (84.13 % at z = 1.000, 50 % at 0, 5 % at
// z = -1.645), so that a log-normal distribution draws a straight line.
// Defined for 0 < percent < 100.
double ProbabilityZ(double percent);

// The sand-silt-clay triangle of side 1: clay at (0, 0), silt at (1, 0),
// sand at the apex (0.5, sqrt(3)/2). Shares in % of their sum.
struct Point {
  double X = 0.0, Y = 0.0;
};
Point TernaryPoint(double sand_pct, double silt_pct, double clay_pct);

}  // namespace report
