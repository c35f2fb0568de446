/*
 * Turns stored sample values into text for export, and finds a row's class number through the
 * sample's tube. Missing dates and times give an empty string.
 */
#include "export/sample_text.h"

#include <cstdio>

#include "state/ta_classes.h"
#include "text/cp437.h"

namespace exporter {

std::string Utf8Text(std::string_view cp437) { return text::Cp437ToUtf8(cp437); }

std::string IsoDate(const archive::SampleValues& s) {
  if (!s.Date) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", s.Date->Year, s.Date->Month, s.Date->Day);
  return text;
}

std::string IsoTime(const archive::SampleValues& s) {
  if (!s.Time) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", s.Time->Hour, s.Time->Minute, s.Time->Second);
  return text;
}

std::optional<int> ClassNumber(const archive::SampleValues& s, std::size_t k) {
  // Either step can fail: the diameter may not have been read, or FindTube may not know it.
  if (!s.TubeDia) return std::nullopt;
  const state::Tube* tube = state::FindTube(*s.TubeDia);
  if (tube == nullptr) return std::nullopt;
  return tube->ClassOfRow(static_cast<int>(k));
}

}  // namespace exporter
