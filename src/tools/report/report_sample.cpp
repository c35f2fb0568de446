/*
 * Builds a ReportSample from an archived sample or from a merged one, and gives either a short
 * name. Trouble with an archived sample's classes becomes a line in Warnings and leaves Drawn
 * empty, so the sample keeps its archived values but has no picture or statistics. ShortName tells
 * the two kinds apart by whether MergedFrom is filled.
 */
#include "archive/archived_classes.h"
#include "export/sample_statistics.h"
#include "export/sample_text.h"
#include "report/report.h"
#include "statistics/result_table_input.h"

namespace report {

ReportSample MakeReportSample(exporter::ArchivedSample archived) {
  ReportSample r{std::move(archived), std::nullopt, {}, {}};
  // Refers into r, because archived has been moved from and must not be read any more.
  const archive::SampleValues& s = r.Archived.Sample;
  for (const archive::Problem& p : s.Problems) r.Warnings.push_back(exporter::Utf8Text(p.Text()));
  const archive::ClassTable table = archive::ArchivedClassTable(s);
  if (table.Unreadable != 0) {
    r.Warnings.push_back("class " + std::to_string(table.Unreadable) +
                         " cannot be read: not drawn, no statistics");
    return r;
  }
  try {
    plot::SampleTitle title{
        exporter::Utf8Text(s.LabNumber) + " (sample " + std::to_string(s.Number) + ")",
        std::nullopt,
        exporter::Utf8Text(s.SampleId),
        exporter::Utf8Text(s.CruiseId),
        exporter::Utf8Text(s.ProjectId),
        exporter::IsoDate(s)};
    if (s.TubeDia) title.TubeDia = static_cast<float>(*s.TubeDia);
    r.Drawn = plot::MakeSample(std::move(title), statistics::FromResultTable(table.Rows));
  } catch (const statistics::DistributionError& e) {
    r.Warnings.push_back(std::string(e.what()) + ": not drawn, no statistics");
    return r;
  }
  const statistics::GrainStatistics& st = r.Drawn->Stats;
  if (!st.Graphic.Computed) r.Warnings.push_back("graphic measures: " + st.Graphic.Reason);
  return r;
}

ReportSample MergedReportSample(const std::string& file, plot::Sample drawn) {
  // The file name goes in twice; as MergedFrom it must not be empty, or ShortName would look for a
  // lab number this sample has not got.
  ReportSample r{{file, {}}, std::move(drawn), {}, file};
  const statistics::GrainStatistics& st = r.Drawn->Stats;
  if (!st.Graphic.Computed) r.Warnings.push_back("graphic measures: " + st.Graphic.Reason);
  return r;
}

std::string ShortName(const ReportSample& r) {
  if (!r.MergedFrom.empty()) return r.Drawn->Title.Name;
  const archive::SampleValues& s = r.Archived.Sample;
  std::string name = exporter::Utf8Text(s.LabNumber);
  if (!s.SampleId.empty()) name += " " + exporter::Utf8Text(s.SampleId);
  return name;
}

}  // namespace report
