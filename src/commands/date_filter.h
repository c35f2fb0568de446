// The filters of the archive tools: --lab PATTERN (a shell-style pattern of
// lab numbers, letters in either case) and --since / --until (ISO dates,
// inclusive).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "archive/reader.h"

namespace commands {

// "2001-03-07" as a date; nullopt for anything else (also 2001-02-30).
std::optional<archive::CalendarDate> ParseIsoDate(const std::string& text);

struct DateRange {
  std::optional<archive::CalendarDate> Since, Until;
  bool Any() const { return Since || Until; }
  // A sample whose stored date is not a date is outside every range.
  bool Holds(const archive::SampleValues& s) const;
};

// The three filters as options of a tool, and the samples they keep.
class SampleFilter {
 public:
  // Adds --lab, --since and --until to the tool's options.
  void AddOptions(CLI::App& app);
  // After parsing: the message of a date that is not one, or nothing.
  std::optional<std::string> Check();
  bool Holds(const archive::SampleValues& s) const;

 private:
  std::string pattern_, since_, until_;
  DateRange range_;
};

}  // namespace commands
