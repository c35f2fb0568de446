// The archive checked against its own rules.
#include "archive/verify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/layout.h"
#include "archive/writer.h"
#include "samples.h"
#include "support/memory_folder.h"

namespace {

using archive::Problem;
using archive_test::MakeArchive;
using archive_test::RecordWith;
using L = archive::SampleRecordLayout;

archive::VerifyReport Verify(const std::string& index, const std::string& records) {
  support::MemoryFolder folder;
  folder.files["CLTR.NDX"] = index;
  folder.files["CLTR.DAT"] = records;
  return archive::VerifyArchive(folder);
}

std::vector<std::string> Texts(const archive::VerifyReport& r) {
  std::vector<std::string> out;
  for (const Problem& p : r.Problems)
    out.push_back((p.Severity == Problem::Level::Warning ? "warning: " : "") + p.Text());
  return out;
}

TEST(Verify, TheWritersArchiveIsClean) {
  const archive_test::Files a = MakeArchive(9);
  const archive::VerifyReport r = Verify(a.Index, a.Records);
  EXPECT_TRUE(r.Exists);
  EXPECT_EQ(r.Samples, 9);
  EXPECT_EQ(Texts(r), std::vector<std::string>{});
}

// Archive of three samples (200, 30, 200 micron) with one thing changed.
TEST(Verify, EachProblemNamedWithItsRecordAndField) {
  const archive_test::Files a = MakeArchive(3);
  const std::string r2 = "CLTR.DAT record 2 (sample 2), ";
  struct Case {
    const char* name;
    std::string index, records;
    std::vector<std::string> want;
  };
  const auto with_record2 = [&](std::size_t at, const std::string& bytes) {
    return a.Records.substr(0, 254) + RecordWith(2, at, bytes) + a.Records.substr(508);
  };
  const auto with_entry2 = [&](const std::string& entry) {
    return a.Index.substr(0, 18) + entry + a.Index.substr(27);
  };
  const Case cases[] = {
      {"entry names another lab number",
       with_entry2("AB9  O 30"),
       a.Records,
       {"CLTR.NDX record 3 (sample 2), lab number: The index holds 'AB9  ', CLTR.DAT record 2 "
        "'AB2  '."}},
      {"entry names another tube",
       with_entry2("AB2  O200"),
       a.Records,
       {"CLTR.NDX record 3 (sample 2), tube: The index holds '200', CLTR.DAT record 2 ' 30'."}},
      {"lab number the dialogue refuses",
       with_entry2("A1234O 30"),
       with_record2(L::LabNumber.Offset, "A1234"),
       {r2 + "lab number: 'A1234' is not a lab number (two letters, then 1 to 999)."}},
      {"boundaries of the other tube",
       with_entry2("AB2  O200"),
       with_record2(L::Tube.Offset, "200"),
       {r2 + "class 1 lower boundary: ' .63 ' is not the 200 micron tube's ' 4   '.",
        r2 + "class 2 lower boundary: ' .794' is not the 200 micron tube's ' 5.04'.",
        r2 + "class 3 lower boundary: ' 1   ' is not the 200 micron tube's ' 6.35'.",
        r2 + "class 4 lower boundary: ' 1.26' is not the 200 micron tube's ' 8   '.",
        r2 + "class 5 lower boundary: ' 1.59' is not the 200 micron tube's '10.08'.",
        r2 + "class 6 lower boundary: ' 2   ' is not the 200 micron tube's ' 12.7'.",
        r2 + "class 7 lower boundary: ' 2.52' is not the 200 micron tube's ' 16  '.",
        r2 + "class 8 lower boundary: ' 3.17' is not the 200 micron tube's ' 20.2'.",
        r2 + "class 9 lower boundary: ' 4   ' is not the 200 micron tube's ' 25.4'.",
        r2 + "class 10 lower boundary: ' 5.04' is not the 200 micron tube's ' 32  '.",
        r2 + "class 11 lower boundary: ' 6.35' is not the 200 micron tube's ' 40.3'.",
        r2 + "class 12 lower boundary: ' 8   ' is not the 200 micron tube's ' 50.8'.",
        r2 + "class 13 lower boundary: '10.08' is not the 200 micron tube's ' 0   '.",
        r2 + "class 13 volume %: '7.12' lies beyond the 200 micron tube's classes, which hold 0.",
        r2 + "class 14 lower boundary: ' 12.7' is not the 200 micron tube's ' 0   '.",
        r2 + "class 14 volume %: '7.12' lies beyond the 200 micron tube's classes, which hold 0.",
        r2 + "volume %: The volume percentages add up to 85.6900, not 100 (99.8790 to 100.0010 "
             "allowing for the cut digits)."}},
      {"a percentage changed",
       a.Index,
       with_record2(110 + 9 * 3 + 5, "9.12"),
       // Each text of a digit, the point and two digits may be the front of an
       // exponent form; none read so makes the sum 100 either.
       {r2 + "volume %: The volume percentages add up to 101.9300, not 100 (99.8590 to 100.0010 "
             "allowing for the cut digits). Nor does any reading of classes 1 ('7.37'), 2 "
             "('7.12'), 3 ('7.12'), 4 ('9.12'), 5 ('7.12'), 6 ('7.12'), 7 ('7.12'), 8 ('7.12'), 9 "
             "('7.12'), 10 ('7.12'), 11 ('7.12'), 12 ('7.12'), 13 ('7.12') and 14 ('7.12') as "
             "values below 0.1 % whose exponent form the old archive rule cut to four "
             "characters."}},
      {"a percentage lost",
       a.Index,
       with_record2(110 + 5, "0   "),
       {r2 + "volume %: The volume percentages add up to 92.5600, not 100 (99.8690 to 100.0010 "
             "allowing for the cut digits)."}},
      {"a lab number twice",
       a.Index.substr(0, 27) + "AB1  O200",
       a.Records.substr(0, 508) + RecordWith(3, L::LabNumber.Offset, "AB1  "),
       {"warning: CLTR.NDX record 4 (sample 3), lab number: Lab number 'AB1' was also given to "
        "sample 1."}},
      {"a record never written",
       a.Index,
       a.Records.substr(0, 254) + std::string(254, '\0') + a.Records.substr(508),
       {"CLTR.DAT record 2 (sample 2): The record is all zero bytes: it was never written."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const archive::VerifyReport r = Verify(c.index, c.records);
    EXPECT_EQ(Texts(r), c.want);
    EXPECT_EQ(r.Samples, 3);
  }
}

TEST(Verify, WarningsAreNotErrors) {
  const archive_test::Files a = MakeArchive(2);
  const archive::VerifyReport r =
      Verify(a.Index.substr(0, 18) + "AB1  O 30",
             a.Records.substr(0, 254) + RecordWith(2, L::LabNumber.Offset, "AB1  "));
  EXPECT_EQ(r.Errors(), 0u);
  EXPECT_EQ(r.Warnings(), 1u);
}

TEST(Verify, SumSlackFollowsTheCutDigits) {
  struct Case {
    std::vector<std::string> texts;
    double want;
  };
  const Case cases[] = {
      {{"100"}, 0.001},                  // stored whole
      {{"12.3", "5.5", "7.25"}, 0.111},  // .1 and .01 may have been cut
      {{".123", "1.5E"}, 0.0020001},     // .001, and an exponent form below 1E-07
      {{"1234"}, 1.001},
  };
  for (const Case& c : cases) EXPECT_NEAR(archive::VolumeSumSlack(c.texts), c.want, 1e-9);
}

TEST(Verify, ReportedBoundariesOfEachTube) {
  const std::vector<float> big = archive::ReportedBoundaries(200);
  const std::vector<float> small = archive::ReportedBoundaries(30);
  ASSERT_EQ(big.size(), 12u);
  ASSERT_EQ(small.size(), 14u);
  EXPECT_EQ(big.front(), 4.0f);
  EXPECT_EQ(big.back(), 50.8f);
  EXPECT_EQ(small.front(), 0.63f);
  EXPECT_EQ(small.back(), 12.7f);
  EXPECT_TRUE(archive::ReportedBoundaries(45).empty());
}

}  // namespace
