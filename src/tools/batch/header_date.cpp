#include "batch/header_date.h"

#include <array>
#include <cstdio>

#include "text/calendar.h"

namespace batch {

namespace {

// A run of decimal digits with blanks around it, as a number and its count
// of digits; nullopt for anything else.
struct Part {
  int Value = 0;
  std::size_t Digits = 0;
};

std::optional<Part> ReadPart(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::size_t last = text.find_last_not_of(' ');
  const std::string_view digits = text.substr(first, last - first + 1);
  if (digits.size() > 4) return std::nullopt;
  Part part;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    part.Value = part.Value * 10 + (c - '0');
  }
  part.Digits = digits.size();
  return part;
}

}  // namespace

std::optional<std::string> HeaderDateIso(std::string_view text) {
  std::array<std::optional<Part>, 3> parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::size_t slash = text.find('/');
    const bool last = i + 1 == parts.size();
    if (last != (slash == std::string_view::npos)) return std::nullopt;
    parts[i] = ReadPart(text.substr(0, slash));
    if (!parts[i]) return std::nullopt;
    text = last ? std::string_view() : text.substr(slash + 1);
  }
  const int month = parts[0]->Value;
  const int day = parts[1]->Value;
  int year = parts[2]->Value;
  if (parts[0]->Digits > 2 || parts[1]->Digits > 2) return std::nullopt;
  if (parts[2]->Digits <= 2) {
    year += year >= 69 ? 1900 : 2000;
  } else if (parts[2]->Digits != 4) {
    return std::nullopt;
  }
  if (!text::IsCalendarDate(year, month, day)) return std::nullopt;
  char iso[40];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day);
  return std::string(iso);
}

}  // namespace batch
