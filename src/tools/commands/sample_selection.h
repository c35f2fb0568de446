// The selection of archived samples that report and export take: the
// archive folders, then the samples whose project, cruise and lab number
// match their patterns and whose date is in the range.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "archive/reader.h"
#include "date_filter.h"

namespace commands {

struct SampleSelection {
  std::vector<std::string> Folders;  // "." when none is given
  // Shell patterns (* any text, ? one character, [..] a set), letters in
  // either case, matched against the archive's texts in UTF-8; empty: any.
  std::string Project, Cruise, Lab;
  std::string Since, Until;  // as typed
  DateRange Dates;

  // Adds --folder, --project, --cruise, --lab, --since and --until.
  void AddOptions(CLI::App& app);
  // After parsing: the dates read and the default folder set; the message
  // for a date that is not one.
  std::optional<std::string> Resolve();
  bool Holds(const archive::SampleValues& s) const;
};

}  // namespace commands
