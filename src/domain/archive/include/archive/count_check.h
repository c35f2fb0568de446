// The sample count in the index header, and whether it agrees with the
// lengths of the two archive files. The save asks this before it writes
// anything; the archive reader and verify report the same disagreements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace archive {

// The count's value as the save has always read it: leading blanks, tabs
// and line feeds skipped, the number that follows, 0 when no digits follow
// (zero bytes), rounded to a whole number.
long long CountValue(std::string_view header_as_read);

// Whether the count field is one the program writes: a blank, the digits of
// a whole number 0..9999 without leading zeros, then blanks; or five zero
// bytes (a header never written). Zero bytes may also stand for the fill
// (bytes past the end of a short index read as zero bytes). "ABCDE",
// blanks and "-0" are not counts.
bool IsCountText(std::string_view header_as_read);

// The archive's size as its files show it.
struct ArchiveLengths {
  std::optional<std::int64_t> IndexBytes;   // nullopt: CLTR.NDX is missing
  std::optional<std::int64_t> RecordBytes;  // nullopt: CLTR.DAT is missing
};

struct CountCheck {
  long long Count = 0;                     // the count as read (0 for a new archive)
  bool CountIsText = true;                 // IsCountText of the header
  std::vector<std::string> Disagreements;  // one sentence each; empty when all agree
  bool Agrees() const { return Disagreements.empty(); }
};

// Checks the count against both files: CLTR.DAT must hold exactly Count
// records and CLTR.NDX Count + 1 records (the header and one entry per
// sample), each allowing at most one further record, whole or partial: the
// tail that an interrupted save leaves beyond what it counts. A folder with
// no archive yet (index missing, empty or never given a header) has count 0.
CountCheck CheckCount(std::string_view header_as_read, const ArchiveLengths& lengths);

// "3 records", "1 record and 100 bytes", "no record": bytes in whole
// records of record_length and what is left.
std::string DescribeLength(std::int64_t bytes, std::int64_t record_length, std::string_view one,
                           std::string_view many);

// A field's bytes for a message, in quotes; control bytes as \xNN.
std::string Quoted(std::string_view bytes);

}  // namespace archive
