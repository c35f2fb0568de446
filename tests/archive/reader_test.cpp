// The archive read back: the writer's own records round trip, and every
// kind of damage is named by file, record and field.
#include "archive/reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "archive/writer.h"
#include "platform/platform.h"
#include "samples.h"
#include "support/tmux_session.h"
#include "text/text_rules.h"

namespace {

using archive::ArchiveReader;
using archive_test::MakeArchive;
using archive_test::MakeSample;

// Strips trailing blanks only, the padding of the fixed-width fields; leading blanks stay, and a
// text of blanks alone comes back empty.
std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Saves seven samples one by one through the real writer, then checks one reader against samples
// built afresh. MakeSample depends on k alone, so the second w equals what was saved as sample k.
// Odd k give a tube of 200 with 12 classes, even k a tube of 30 with 14, so both shapes are
// covered.
TEST(ArchiveReader, ReadsBackWhatTheSaveWrote) {
  support::TempDir dir;
  platform::Files files(dir.Path());
  const int n = 7;
  for (int k = 1; k <= n; ++k) {
    const archive_test::Written w = MakeSample(k);
    ASSERT_EQ(archive::ArchiveSample(files, w.Sample, w.Stamp, w.Table).Outcome,
              archive::SaveOutcome::Saved);
  }
  ArchiveReader reader(files);
  // The streamed text is evaluated only if the expectation fails, so Problems()[0] is not touched
  // while the list is empty.
  EXPECT_TRUE(reader.Problems().empty()) << reader.Problems()[0].Text();
  ASSERT_EQ(reader.Count(), n);
  for (int k = 1; k <= n; ++k) {
    SCOPED_TRACE(k);
    const archive_test::Written w = MakeSample(k);
    const archive::EntryValues e = reader.Entry(k);
    const archive::SampleValues s = reader.Sample(k);
    EXPECT_TRUE(e.Problems.empty()) << e.Problems[0].Text();
    EXPECT_TRUE(s.Problems.empty()) << s.Problems[0].Text();
    EXPECT_EQ(e.LabNumber, "AB" + std::to_string(k));
    // Entry reads the index and Sample the record file, so agreement here shows that both files
    // keep the samples in the same order.
    EXPECT_EQ(s.LabNumber, e.LabNumber);
    EXPECT_EQ(e.TubeDia, static_cast<int>(w.Sample.TubeDia));
    EXPECT_EQ(s.TubeDia, e.TubeDia);
    EXPECT_EQ(s.SampleId, w.Sample.SampleId);
    EXPECT_EQ(s.ProjectId, w.Sample.ProjectId);
    EXPECT_EQ(s.CruiseId, w.Sample.CruiseId);
    EXPECT_EQ(s.RequestedBy, w.Sample.RequestedBy);
    // The field holds 16 characters. 'OPERATOR NUMBER 1 LONG' is cut to 'OPERATOR NUMBER ' with
    // its last blank, which reads back as 'OPERATOR NUMBER'; the digit is lost for every k.
    EXPECT_EQ(s.Operator, Trimmed(w.Sample.Operator.substr(0, 16)));
    ASSERT_TRUE(s.Date && s.Time);
    EXPECT_EQ(s.Date->Year, 2001);
    EXPECT_EQ(s.Date->Month, static_cast<int>(w.Stamp.Month));
    EXPECT_EQ(s.Date->Day, std::stoi(w.Stamp.Day));
    EXPECT_EQ(s.Time->Hour, std::stoi(w.Stamp.Hour));
    EXPECT_EQ(s.TimeText, w.Stamp.Hour + ":05:09");
    EXPECT_EQ(s.ReportedClasses, w.Sample.TubeDia == 30.0f ? 14u : 12u);
    // Runs over all 16 stored classes, not just the 12 or 14 that MakeSample fills, so the unused
    // rows must read back as numbers too.
    for (std::size_t j = 1; j <= 16; ++j) {
      const state::ResultRow& row = w.Table[j];
      const archive::ClassValues& c = s.Classes[j - 1];
      // The numbers are the stored texts, read exactly.
      const std::string bound = Trimmed(archive::ClassEntry(row).substr(0, 5));
      // The boundary takes the first five characters of a class entry and the percentage the rest.
      // Blanks are stripped on both sides here; a boundary of blanks alone would make substr
      // throw.
      EXPECT_EQ(c.Boundary.Text, bound.substr(bound.find_first_not_of(' ')));
      EXPECT_EQ(c.Percent.Text, Trimmed(archive::ClassEntry(row).substr(5)));
      ASSERT_TRUE(c.Boundary.Value && c.Percent.Value);
      EXPECT_EQ(*c.Boundary.Value, text::TextToNumber(c.Boundary.Text));
      // A boundary survives its text exactly once narrowed to float. A percentage need not, as its
      // four characters can cut digits, so the next check compares it with the stored text and not
      // with the row.
      EXPECT_EQ(static_cast<float>(*c.Boundary.Value), row.LowerBound);
      EXPECT_EQ(*c.Percent.Value, text::TextToNumber(c.Percent.Text));
    }
  }
  EXPECT_EQ(reader.Sample(2).Classes[0].Boundary.Text, ".63");
  EXPECT_EQ(reader.Sample(1).Classes[0].Percent.Text, "21.6");  // 21.625 cut
  // Samples are numbered from 1 to Count(); the two calls step just past either end.
  EXPECT_THROW(reader.Sample(n + 1), std::out_of_range);
  EXPECT_THROW(reader.Entry(0), std::out_of_range);
}

TEST(ArchiveReader, NamesDifferingInCaseAndReadOnlyFiles) {
  support::TempDir dir;
  const archive_test::Files a = MakeArchive(3);
  dir.Write("cltr.ndx", a.Index);
  dir.Write("Cltr.Dat", a.Records);
  ASSERT_EQ(chmod(dir.File("cltr.ndx").c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir.File("Cltr.Dat").c_str(), 0444), 0);
  platform::Files files(dir.Path());
  ArchiveReader reader(files);
  EXPECT_TRUE(reader.Problems().empty());
  EXPECT_EQ(reader.Count(), 3);
  EXPECT_EQ(reader.Sample(3).LabNumber, "AB3");
  EXPECT_EQ(dir.Read("cltr.ndx"), a.Index);
  EXPECT_EQ(dir.Read("Cltr.Dat"), a.Records);
  EXPECT_FALSE(dir.Read("CLTR.NDX"));  // nothing created
}

// With both files absent there is nothing to report. One file without the other is different: the
// cases 'index missing' and 'record file missing' below each expect a problem.
TEST(ArchiveReader, NoArchiveIsNoProblemAndCreatesNothing) {
  support::TempDir dir;
  platform::Files files(dir.Path());
  ArchiveReader reader(files);
  EXPECT_FALSE(reader.Exists());
  EXPECT_EQ(reader.Count(), 0);
  EXPECT_TRUE(reader.Problems().empty());
  EXPECT_FALSE(dir.Read("CLTR.NDX"));
  EXPECT_FALSE(dir.Read("CLTR.DAT"));
}

// --- Damaged files ---------------------------------------------------------

struct Damage {
  const char* name;
  // An absent file and an empty one are distinct cases: nullopt for the index gives 'is missing',
  // an empty string gives 'is empty'.
  std::optional<std::string> index, records;  // nullopt: the file is absent
  // Can be less than the index claims: a count of 7 over 3 records offers 3, and a count of 3 over
  // 2 whole records offers 2.
  long long count;                            // samples the reader offers
  std::vector<std::string> want;              // each a whole problem text
};

// Starts from a sound archive of three samples: an index of 9 header bytes and three 9-byte
// entries, and three records of 254 bytes. Each case changes the header, a length or the presence
// of a file, but no field inside a record, so the samples still offered must read without
// problems.
std::vector<Damage> Damages() {
  const archive_test::Files a = MakeArchive(3);
  // Drops the header, five characters of count and four further bytes, so that a case can put its
  // own in front of the entries.
  const std::string entries = a.Index.substr(9);
  const std::string kept(4, '\0');
  // The lengths in the texts follow from the sizes. In 'odd lengths' 700 record bytes are 2 * 254
  // + 192, and the index has 27 + 11 = 38 bytes after its header, 4 * 9 + 2. In 'record file too
  // long' 762 + 300 = 1062 is 4 * 254 + 46. An unreadable count still offers 3 samples, while a
  // tail shorter than one entry or one record is passed over in silence.
  std::vector<Damage> d = {
      {"count not a number",
       "ABCDE" + kept + entries,
       a.Records,
       3,
       {"CLTR.NDX record 1, count: The sample count in CLTR.NDX reads 'ABCDE', which is not a "
        "count."}},
      {"count blank",
       "     " + kept + entries,
       a.Records,
       3,
       {"CLTR.NDX record 1, count: The sample count in CLTR.NDX reads '     ', which is not a "
        "count."}},
      {"count -0",
       "-0   " + kept + entries,
       a.Records,
       3,
       {"CLTR.NDX record 1, count: The sample count in CLTR.NDX reads '-0   ', which is not a "
        "count."}},
      {"count with a leading zero",
       " 03  " + kept + entries,
       a.Records,
       3,
       {"CLTR.NDX record 1, count: The sample count in CLTR.NDX reads ' 03  ', which is not a "
        "count."}},
      {"index missing",
       std::nullopt,
       a.Records,
       0,
       {"CLTR.NDX record 1: CLTR.DAT holds 3 records but CLTR.NDX is missing."}},
      {"index empty",
       "",
       a.Records,
       0,
       {"CLTR.NDX record 1: CLTR.DAT holds 3 records but CLTR.NDX is empty."}},
      {"count smaller",
       archive::IndexHeader(1, "") + entries,
       a.Records,
       1,
       {"CLTR.NDX record 1: CLTR.NDX counts 1 sample but CLTR.DAT holds 3 records.",
        "CLTR.NDX record 1: CLTR.NDX counts 1 sample but holds 3 entries."}},
      {"count larger",
       archive::IndexHeader(7, "") + entries,
       a.Records,
       3,
       {"CLTR.NDX record 1: CLTR.NDX counts 7 samples but CLTR.DAT holds 3 records.",
        "CLTR.NDX record 1: CLTR.NDX counts 7 samples but holds 3 entries."}},
      {"record file missing",
       a.Index,
       std::nullopt,
       0,
       {"CLTR.NDX record 1: CLTR.NDX counts 3 samples but CLTR.DAT is missing."}},
      {"odd lengths",
       a.Index + "12345678901",
       a.Records.substr(0, 700),
       2,
       {"CLTR.NDX record 1: CLTR.NDX counts 3 samples but CLTR.DAT holds 2 records and 192 "
        "bytes.",
        "CLTR.NDX record 1: CLTR.NDX counts 3 samples but holds 4 entries and 2 bytes."}},
      {"record file too long",
       a.Index,
       a.Records + std::string(300, 's'),
       3,
       {"CLTR.NDX record 1: CLTR.NDX counts 3 samples but CLTR.DAT holds 4 records and 46 "
        "bytes."}},
      // What an interrupted save leaves is no damage.
      {"tail of an interrupted save", a.Index + "AB9  O", a.Records + std::string(100, 'x'), 3, {}},
      {"first save interrupted",
       std::string(9, '\0') + entries.substr(0, 9),
       a.Records.substr(0, 254),
       0,
       {}},
      {"torn first header", " 0 ", std::nullopt, 0, {}},
  };
  return d;
}

// Keeps the order, so one comparison checks number, order and wording of the problems together.
std::vector<std::string> Texts(const std::vector<archive::Problem>& problems) {
  std::vector<std::string> out;
  for (const archive::Problem& p : problems) out.push_back(p.Text());
  return out;
}

TEST(ArchiveReader, DamagedFilesAreNamedPrecisely) {
  for (const Damage& c : Damages()) {
    SCOPED_TRACE(c.name);
    support::TempDir dir;
    if (c.index) dir.Write("CLTR.NDX", *c.index);
    if (c.records) dir.Write("CLTR.DAT", *c.records);
    platform::Files files(dir.Path());
    ArchiveReader reader(files);
    EXPECT_EQ(Texts(reader.Problems()), c.want);
    EXPECT_EQ(reader.Count(), c.count);
    // Whatever the reader offers must be readable: damage to the files as a whole may lower
    // Count(), but must not show up again as a problem of a single sample.
    for (long long n = 1; n <= reader.Count(); ++n) {
      EXPECT_TRUE(reader.Entry(n).Problems.empty());
      EXPECT_TRUE(reader.Sample(n).Problems.empty());
    }
    // Comparing optionals covers both halves: a file that was there keeps its bytes, and one that
    // was absent stays absent.
    EXPECT_EQ(dir.Read("CLTR.NDX"), c.index);
    EXPECT_EQ(dir.Read("CLTR.DAT"), c.records);
  }
}

// The reader has to look at the kind of file before it opens it. If it opened the FIFO for a
// blocking read, this test would hang instead of failing.
TEST(ArchiveReader, FilesThatAreNotRegularAreRefusedUnopened) {
  support::TempDir dir;
  ASSERT_EQ(symlink("/dev/null", dir.File("CLTR.NDX").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.File("CLTR.DAT").c_str(), 0600), 0);  // no writer: an open would block
  platform::Files files(dir.Path());
  ArchiveReader reader(files);
  // Exists() is true although neither file can be used: the names are taken, so this is not the
  // case of a directory without an archive.
  EXPECT_TRUE(reader.Exists());
  EXPECT_EQ(Texts(reader.Problems()), (std::vector<std::string>{
                                          "CLTR.NDX: Not a regular file.",
                                          "CLTR.DAT: Not a regular file.",
                                      }));
  EXPECT_EQ(reader.Count(), 0);
}

// Each case but the last overwrites one field of the otherwise sound record of sample 2, so
// exactly one problem is expected and damage in one field must not spill into another.
TEST(ArchiveReader, DamagedFieldsOfARecord) {
  using L = archive::SampleRecordLayout;
  struct Case {
    const char* name;
    std::string record;
    std::vector<std::string> want;
  };
  const std::string at = "CLTR.DAT record 2 (sample 2), ";
  // Class j starts at 110 + 9 * (j - 1), with its percentage 5 further on: class 5 has its
  // percentage at 110 + 36 + 5 = 151, class 3 its boundary at 128. The month is padded with a
  // blank, not a zero, which is why '03072001' is refused while ' 2302001' fails only for its day.
  const Case cases[] = {
      {"month 13",
       archive_test::RecordWith(2, L::Date.Offset, "13032001"),
       {at + "date: '13032001' is not a date (month, day, year)."}},
      {"month with a zero",
       archive_test::RecordWith(2, L::Date.Offset, "03072001"),
       {at + "date: '03072001' is not a date (month, day, year)."}},
      {"30 February",
       archive_test::RecordWith(2, L::Date.Offset, " 2302001"),
       {at + "date: ' 2302001' is not a date (month, day, year)."}},
      {"hour 24",
       archive_test::RecordWith(2, L::Time.Offset, "24:00:00"),
       {at + "time: '24:00:00' is not a time (hh:mm:ss)."}},
      {"tube 45",
       archive_test::RecordWith(2, L::Tube.Offset, " 45"),
       {at + "tube: ' 45' is not a tube (30 or 200)."}},
      {"shifted record",
       archive_test::RecordWith(2, 0, "  AB2 "),
       {at + "leading blanks: '  AB2 ' is not six blanks."}},
      {"blank lab number",
       archive_test::RecordWith(2, L::LabNumber.Offset, "     "),
       {at + "lab number: The lab number is blank."}},
      {"control byte in a text",
       archive_test::RecordWith(2, L::Operator.Offset + 3, "\t"),
       {at + "operator: 'OPE\\x09ATOR NUMBER ' holds control bytes, which no answer can."}},
      {"percentage not a number",
       archive_test::RecordWith(2, 110 + 9 * 4 + 5, "1x.5"),
       {at + "class 5 volume %: '1x.5' is not a number."}},
      {"boundary with two points",
       archive_test::RecordWith(2, 110 + 9 * 2, "1.2.3"),
       {at + "class 3 lower boundary: '1.2.3' is not a number."}},
      {"percentage cut from its exponent",
       archive_test::RecordWith(2, 110 + 5, "1.5E"),
       {at + "class 1 volume %: '1.5E' is a value below .0000001 whose exponent the field cuts "
             "off."}},
      {"never written",
       std::string(254, '\0'),
       {"CLTR.DAT record 2 (sample 2): The record is all zero bytes: it was never written."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Texts(archive::ReadSample(2, c.record).Problems), c.want);
  }
  // Picks the case '1.5E' by its position, so a case added or removed before it shifts this index.
  // The text must be kept for display while the value stays empty, not 1.5.
  const archive::SampleValues cut = archive::ReadSample(2, cases[10].record);
  EXPECT_EQ(cut.Classes[0].Percent.Text, "1.5E");
  EXPECT_FALSE(cut.Classes[0].Percent.Value);
}

TEST(ArchiveReader, DamagedFieldsOfAnEntry) {
  // The header counts as record 1 of the index, so the entry of sample 4 is record 5. In the
  // record file the two numbers are the same.
  const std::string at = "CLTR.NDX record 5 (sample 4), ";
  struct Case {
    std::string entry;
    std::vector<std::string> want;
  };
  // An entry is five characters of lab number, the letter O and three of tube. The first two cases
  // are sound and show the padding: the lab number on the right, the tube on the left. The zero
  // entry must give one problem, not one for each field.
  const Case cases[] = {
      {"AB123O200", {}},
      {"AB7  O 30", {}},
      {"AB123X200", {at + "letter O: 'X' is not the letter O."}},
      {"AB123O 20", {at + "tube: ' 20' is not a tube (30 or 200)."}},
      {"     O200", {at + "lab number: The lab number is blank."}},
      {std::string(9, '\0'),
       {"CLTR.NDX record 5 (sample 4): The entry is all zero bytes: it was never written."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Texts(archive::ReadEntry(4, c.entry).Problems), c.want);
  }
}

}  // namespace
