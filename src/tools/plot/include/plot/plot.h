// Pictures of a distribution: an SVG chart (bars per class on a size axis in
// micrometres and phi, the cumulative curve, D10/D50/D90 marked) and HTML
// pages that carry it inline with the class table and the statistics. Text
// in, text out; no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "statistics/distribution.h"
#include "statistics/grain_statistics.h"

namespace plot {

// Whose distribution it is: the sample's name and, when known, the tube
// and the archive's identifiers (UTF-8; empty when not known).
struct SampleTitle {
  std::string Name;
  std::optional<float> TubeDia;  // micrometres
  std::string SampleId = {}, Cruise = {}, Project = {};
  std::string Date = {};  // ISO 8601
};

// "NAME, tube 200 µm" (or the name alone).
std::string TitleText(const SampleTitle& title);
// "sample CORE 1, cruise CR-42, project P7, 2001-03-07": the parts known;
// empty when none is.
std::string SubtitleText(const SampleTitle& title);

// One sample: its distribution, statistics and title.
struct Sample {
  SampleTitle Title;
  statistics::Distribution Data;
  statistics::GrainStatistics Stats;
  // What a reader must know to read the numbers right, one sentence each:
  // the distribution's RescaleNote, what the source adds (classes read as
  // below 0.1 %). Shown on the page and in the picture's description.
  std::vector<std::string> Notes;
};

Sample MakeSample(SampleTitle title, statistics::Distribution data);

// A standalone SVG document.
std::string DistributionSvg(const Sample& s);

// A self-contained HTML page: the chart inline, the class table, the
// statistics and their conventions; CSS inline, no script, nothing fetched.
std::string SampleHtml(const Sample& s);

// The index of a batch: a row per sample linking to its page (href, a file
// name in the same folder).
struct IndexEntry {
  const Sample* Of = nullptr;
  std::string Href;
};
std::string IndexHtml(const std::vector<IndexEntry>& entries);

// Text made safe inside XML or HTML elements and attribute values.
std::string EscapeMarkup(std::string_view text);

// The parts of a sample's page, for pages that gather several samples:
// the class table, the statistics tables, the list of conventions, and
// the page's head (doctype to <body>, with `extra_css` after the page's
// own style).
std::string ClassTableHtml(const Sample& s);
std::string StatisticsHtml(const statistics::GrainStatistics& st);
std::string ConventionsHtml();
std::string PageHead(const std::string& title, const std::string& extra_css = "");
// "um" as a word in a text for people becomes "µm".
std::string MicroText(const std::string& text);

// The Wentworth limits between clay, silt, sand and gravel, micrometres.
inline constexpr double kWentworthLimitsUm[] = {3.9, 62.5, 2000.0};

}  // namespace plot
