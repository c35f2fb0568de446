// Reads the archive back into sample values, one record at a time, and
// names every damage it meets. Read-only: the files are opened for reading
// only and never written; names are matched as the program matches them
// (the exact name, else one differing only in case); a file that is not a
// regular file is refused unopened.
//
//   ports::FileSystem& files = ...;   // platform::Files(folder)
//   archive::ArchiveReader reader(files);
//   for (long long n = 1; n <= reader.Count(); ++n) {
//     archive::SampleValues s = reader.Sample(n);
//     ...
//   }
//   for (const archive::Problem& p : reader.Problems()) ...
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/class_table.h"
#include "archive/count_check.h"
#include "archive/problem.h"
#include "ports/files.h"

namespace archive {

// A number as the archive holds it: its stored text (fill blanks removed)
// and, when that text is a plain decimal, its value. A volume percentage
// that an older writer stored as the front of its exponent form ("1.5E",
// "5.46" for 5.46E-02) has the value 0 when the sample's percentages show
// it to be below 0.1 % (class_table.h), otherwise no value when its text is
// not a plain decimal.
struct ArchivedNumber {
  std::string Text;
  std::optional<double> Value;
};

struct CalendarDate {
  int Year = 0, Month = 0, Day = 0;
};
struct ClockTime {
  int Hour = 0, Minute = 0, Second = 0;
};

// One index entry (CLTR.NDX record n + 1).
struct EntryValues {
  long long Number = 0;   // the sample's archive number n
  std::string Raw;        // the 9 bytes as read
  std::string LabNumber;  // trailing blanks removed
  std::string TubeText;   // " 30" or "200" as stored
  std::optional<int> TubeDia;
  std::vector<Problem> Problems;
};

struct ClassValues {
  ArchivedNumber Boundary;  // lower boundary, micrometres
  ArchivedNumber Percent;   // volume percentage, as cut for the archive
  // The percentage is a value below 0.1 % whose exponent form an older
  // writer cut ("5.46", "7.9E"): Percent.Value is 0, Percent.Text as stored.
  bool Recovered = false;
};

// One sample record (CLTR.DAT record n). Texts are code page 437 bytes
// with the fill blanks at their end removed; Raw keeps the record.
struct SampleValues {
  long long Number = 0;
  std::string Raw;
  std::string LabNumber;
  std::string TubeText;
  std::optional<int> TubeDia;
  std::string SampleId, ProjectId, CruiseId, RequestedBy, Operator;
  std::string DateText, TimeText;  // as stored (" 3072001", "14:05:09")
  std::optional<CalendarDate> Date;
  std::optional<ClockTime> Time;
  // The 16 class entries; the reported classes come first (12 for the
  // 200 micron tube, 14 for the 30), the rest hold zeros.
  std::array<ClassValues, 16> Classes;
  std::size_t ReportedClasses = 0;  // leading entries with a boundary other than 0
  // How the percentages of the tube's classes read; none when the tube is
  // unknown or a percentage is not a number.
  std::optional<PercentReading> Percentages;
  std::vector<Problem> Problems;
};

// The classes (group numbers from 1) whose percentage was recovered as
// below 0.1 %; empty for most samples.
std::vector<std::size_t> RecoveredClasses(const SampleValues& s);

// Pure: the values of one record as read (for tests and fuzzing).
EntryValues ReadEntry(long long n, std::string_view bytes);
SampleValues ReadSample(long long n, std::string_view bytes);

// Up to kRun records of one file held from one read, refilled in the
// direction of the walk.
class RecordWindow {
 public:
  static constexpr long long kRun = 256;
  std::string_view Get(ports::RecordFile& file, std::size_t length, long long n, long long last);

 private:
  std::string bytes_;
  long long first_ = 0, held_ = 0, previous_ = 0;
};

class ArchiveReader {
 public:
  // Opens both files of the folder read-only and checks the count against
  // their lengths. A file that cannot be opened (not a regular file, no
  // permission) is a problem, as is every disagreement; both are in
  // Problems(). Throws std::system_error only when reading the header or a
  // file's length fails (EIO).
  explicit ArchiveReader(ports::FileSystem& files);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // Whether either file exists (as a regular file or not).
  bool Exists() const { return index_present_ || records_present_; }

  // The samples that can be read: the count when it agrees with the files,
  // otherwise as many as the count, the entries and the records all hold
  // (the whole entries and records when the count is not a number).
  long long Count() const { return count_; }
  // The count check: the count as stored and every disagreement.
  const CountCheck& Check() const { return check_; }
  // The index header as read (9 bytes, zero bytes past the end).
  const std::string& Header() const { return header_; }
  std::optional<std::int64_t> IndexBytes() const { return lengths_.IndexBytes; }
  std::optional<std::int64_t> RecordBytes() const { return lengths_.RecordBytes; }

  // Entry and record of sample n, 1 <= n <= Count(); std::out_of_range
  // otherwise. std::system_error on a read error. Reads come in runs of
  // records around n in the direction the caller walks (forwards or, as
  // the save's look-up does, backwards), so a walk over the archive costs
  // a few large reads, not one per sample.
  EntryValues Entry(long long n);
  SampleValues Sample(long long n);
  // The lab number field of entry n as stored, fill blanks and all, with
  // nothing else of the entry read: for a walk that looks for one lab
  // number (the save's duplicate check). Valid until the next read.
  std::string_view EntryLabNumber(long long n);

  // Problems of the files as a whole (missing, not a regular file, the
  // count against the lengths). Those of one entry or record come with it.
  const std::vector<Problem>& Problems() const { return problems_; }

 private:
  std::unique_ptr<ports::RecordFile> OpenOne(ports::FileSystem& files, std::string_view name,
                                             std::size_t length, bool& present);

  std::unique_ptr<ports::RecordFile> index_;
  std::unique_ptr<ports::RecordFile> records_;
  bool index_present_ = false;
  bool records_present_ = false;
  std::string header_;
  ArchiveLengths lengths_;
  CountCheck check_;
  long long count_ = 0;
  std::vector<Problem> problems_;
  RecordWindow entries_window_, records_window_;
};

}  // namespace archive
