// An archived sample's values as they leave the program: texts in UTF-8
// (the archive holds code page 437), dates and times in ISO 8601, numbers
// as the archive stores them. Nothing is re-rounded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/reader.h"

namespace exporter {

// A code page 437 text of the archive in UTF-8.
std::string Utf8Text(std::string_view cp437);
// "2001-03-07"; empty when the stored date is not a date.
std::string IsoDate(const archive::SampleValues& s);
// "14:05:09"; empty when the stored time is not a time.
std::string IsoTime(const archive::SampleValues& s);
// The TA II class number of row k (from 1) of the sample's class table;
// nullopt when the tube is not one the program knows.
std::optional<int> ClassNumber(const archive::SampleValues& s, std::size_t k);
// The archived text of a number, as stored (fill blanks removed).
inline const std::string& StoredText(const archive::ArchivedNumber& n) { return n.Text; }

}  // namespace exporter
