/*
 * Reads strict ISO dates and tests whether a sample's date lies within inclusive limits, either of
 * which may be absent.
 */
#include "date_filter.h"

#include <tuple>

#include "text/calendar.h"

namespace commands {
namespace {

// Compares year first, then month, then day. The tuple holds references, so the date must outlive
// it.
auto Key(const archive::CalendarDate& d) { return std::tie(d.Year, d.Month, d.Day); }

}  // namespace

std::optional<archive::CalendarDate> ParseIsoDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  // Checking the digits first keeps std::stoi from accepting signs or spaces, or throwing.
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  archive::CalendarDate d;
  d.Year = std::stoi(text.substr(0, 4));
  d.Month = std::stoi(text.substr(5, 2));
  d.Day = std::stoi(text.substr(8, 2));
  if (!text::IsCalendarDate(d.Year, d.Month, d.Day)) return std::nullopt;
  return d;
}

bool DateRange::Holds(const archive::SampleValues& s) const {
  if (!Any()) return true;
  if (!s.Date) return false;
  if (Since && Key(*s.Date) < Key(*Since)) return false;
  if (Until && Key(*s.Date) > Key(*Until)) return false;
  return true;
}

}  // namespace commands
