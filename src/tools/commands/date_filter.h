// The dates of the archive tools' --since / --until (ISO dates, inclusive);
// the options themselves are the sample selection's (sample_selection.h).
#pragma once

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

}  // namespace commands
