// The statistics laid out for people: sections of labelled rows with their
// values as text, and the conventions they follow. The text report and the
// HTML page are both drawn from this.
#pragma once

#include <string>
#include <vector>

#include "statistics/grain_statistics.h"

namespace statistics {

struct ReportRow {
  std::string Label;
  std::vector<std::string> Cells;
};

struct ReportSection {
  std::string Title;
  std::vector<std::string> Heads;  // column heads of the cells; may be empty
  std::vector<ReportRow> Rows;
  std::vector<std::string> Notes;  // what could not be computed, and why
};

// The definitions every figure follows, a line each.
std::vector<std::string> ConventionNotes();

std::vector<ReportSection> StatisticsReport(const GrainStatistics& s);

// The whole report as plain text: a heading naming the source, the
// conventions, then each section as aligned columns.
// `notes`: what the reader must know about the data (a rescaled total,
// classes read as below 0.1 %), shown after the conventions.
std::string StatisticsText(const GrainStatistics& s, const std::string& source,
                           const std::vector<std::string>& notes = {});

}  // namespace statistics
