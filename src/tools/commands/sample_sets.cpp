/*
 * Loads settings and turns archived values into distributions and texts for tools that compare
 * samples. The functions are independent and keep no state. Settings problems are printed here,
 * while a distribution's problem is handed back for the caller to word.
 */
#include "sample_sets.h"

#include <cstdio>

#include "archive/archived_classes.h"
#include "batch/formats.h"
#include "export/sample_statistics.h"
#include "platform/platform.h"
#include "statistics/number_format.h"
#include "statistics/result_table_input.h"

namespace commands {

std::optional<settings::Settings> ToolSettings() {
  platform::Files config_files;
  const settings::Loaded loaded = settings::Load(settings::ProcessEnvironment(), config_files);
  if (loaded.Ok()) return loaded.Value;
  for (const std::string& p : loaded.Problems) std::fprintf(stderr, "granulog: %s\n", p.c_str());
  return std::nullopt;
}

std::optional<statistics::Distribution> ArchivedDistribution(const archive::SampleValues& s,
                                                             std::string& problem) {
  const archive::ClassTable table = archive::ArchivedClassTable(s);
  // Unreadable holds the number of a class, with 0 for none, so it goes straight into the message.
  if (table.Unreadable != 0) {
    problem = "class " + std::to_string(table.Unreadable) + " cannot be read";
    return std::nullopt;
  }
  try {
    return statistics::FromResultTable(table.Rows);
  } catch (const statistics::DistributionError& e) {
    problem = e.what();
    return std::nullopt;
  }
}

std::string EdgeText(double um) {
  const float f = static_cast<float>(um);
  // Tells whether the value came from a float. The float 0.63 widened to double is
  // 0.62999999523..., which survives the round trip and prints as "0.63"; the double 0.63 does not
  // survive it and goes to ExactText.
  if (static_cast<double>(f) == um) return batch::ShortestText(f);
  return statistics::ExactText(um);
}

std::string IsoStamp(const archive::SampleValues& s) {
  // One unreadable half is enough to give both stored texts, so the result is never half
  // converted.
  if (!s.Date || !s.Time) return s.DateText + " " + s.TimeText;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", s.Date->Year, s.Date->Month,
                s.Date->Day, s.Time->Hour, s.Time->Minute, s.Time->Second);
  return text;
}

}  // namespace commands
