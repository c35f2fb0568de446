/*
 * Puts a small archive into a scratch folder and later compares the files on disk with that
 * snapshot. SeedArchive returns the bytes it wrote; the run under test follows, and the Expect
 * functions then take the snapshot as `before` and read both files afresh. ExpectUnchanged allows
 * no difference, ExpectConsistent what a stop may leave, and ExpectOneMore only a finished save.
 * All of them rest on one layout: a 9-byte index header, a 9-byte index entry for each sample, and
 * a 254-byte record for each sample.
 */
#include "archive_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace faults {
namespace {

// The header is as long as an entry, so n samples need 9 * (n + 1) index bytes: 27 for two
// samples, beside 508 bytes of records.
constexpr std::size_t kIndexLength = 9;
constexpr std::size_t kRecordLength = 254;
// The entry of the sample PaneRun::Describe() enters.
constexpr const char* kNewEntry = "AB123O200";

std::string DemoFile(const std::string& name) {
  std::ifstream f(support::SourceDir() + "/demo/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << f.rdbuf();
  return bytes.str();
}

std::string Padded(std::string text, std::size_t width) {
  // resize also cuts: a text longer than the width loses its end.
  text.resize(width, ' ');
  return text;
}

std::string Describe(const Archive& a) {
  return "CLTR.NDX " + std::to_string(a.Index.size()) + " bytes, count " +
         std::to_string(ArchiveCount(a)) + "; CLTR.DAT " + std::to_string(a.Records.size()) +
         " bytes";
}

// Every earlier byte is still there; only the count in the header may move.
void ExpectEarlierKept(const Archive& now, const Archive& before) {
  // The lengths are asserted first, so the comparisons below run on files at least as long as
  // before. A failure here leaves only this function, and the caller carries on.
  ASSERT_GE(now.Index.size(), before.Index.size()) << Describe(now);
  ASSERT_GE(now.Records.size(), before.Records.size()) << Describe(now);
  // Bytes 0 to 4 hold the count and are skipped. The other four header bytes are compared along
  // with the entries.
  EXPECT_EQ(now.Index.substr(5, before.Index.size() - 5), before.Index.substr(5))
      << "earlier index entries changed";
  EXPECT_EQ(now.Records.substr(0, before.Records.size()), before.Records)
      << "earlier records changed";
}

}  // namespace

Archive SeedArchive(const support::TempDir& dir, int samples) {
  for (const char* name : {"MSII.DAT", "MS_LABEL.DAT"}) dir.Write(name, DemoFile(name));
  Archive a;
  // For two samples the count field is a space, the digit 2 and three spaces. The zero bytes need
  // the counted constructor, as a literal would end at the first one.
  a.Index = Padded(" " + std::to_string(samples), 5) + std::string(4, '\0');
  for (int n = 1; n <= samples; ++n) {
    // Adding 100 keeps the number at three digits for up to 899 samples, so ZZ101 and O200
    // together fill the 9 bytes of an entry.
    const std::string lab = "ZZ" + std::to_string(100 + n);
    a.Index += lab + "O200";
    a.Records += Padded("      " + lab + "200" + "EARLIER " + std::to_string(n), kRecordLength);
  }
  dir.Write("CLTR.NDX", a.Index);
  dir.Write("CLTR.DAT", a.Records);
  return a;
}

Archive ReadArchive(const support::TempDir& dir) {
  return {dir.Read("CLTR.NDX").value_or(""), dir.Read("CLTR.DAT").value_or("")};
}

long ArchiveCount(const Archive& archive) {
  // strtol skips leading spaces and stops at the first other character. Without digits it gives 0,
  // so a missing index counts as no samples.
  return std::strtol(archive.Index.substr(0, 5).c_str(), nullptr, 10);
}

void ExpectUnchanged(const support::TempDir& dir, const Archive& before) {
  const Archive now = ReadArchive(dir);
  EXPECT_EQ(now.Index, before.Index) << Describe(now);
  EXPECT_EQ(now.Records, before.Records) << Describe(now);
}

long ExpectConsistent(const support::TempDir& dir, const Archive& before) {
  const Archive now = ReadArchive(dir);
  const long count = ArchiveCount(now);
  const long earlier = ArchiveCount(before);
  EXPECT_TRUE(count == earlier || count == earlier + 1) << Describe(now);
  // A stop inside a save may leave the new record (and its entry) past the
  // count: the next save writes over it. Never the other way round.
  EXPECT_GE(now.Index.size(), kIndexLength * static_cast<std::size_t>(count + 1)) << Describe(now);
  EXPECT_GE(now.Records.size(), kRecordLength * static_cast<std::size_t>(count)) << Describe(now);
  // The upper limits start from the earlier count, not the present one. From two samples, at most
  // 36 index bytes and 762 record bytes may exist, even if the count still says 2.
  EXPECT_LE(now.Index.size(), kIndexLength * static_cast<std::size_t>(earlier + 2))
      << Describe(now);
  EXPECT_LE(now.Records.size(), kRecordLength * static_cast<std::size_t>(earlier + 1))
      << Describe(now);
  ExpectEarlierKept(now, before);
  return count;
}

void ExpectOneMore(const support::TempDir& dir, const Archive& before) {
  const Archive now = ReadArchive(dir);
  const long earlier = ArchiveCount(before);
  EXPECT_EQ(ArchiveCount(now), earlier + 1) << Describe(now);
  EXPECT_EQ(now.Index.size(), kIndexLength * static_cast<std::size_t>(earlier + 2))
      << Describe(now);
  EXPECT_EQ(now.Records.size(), kRecordLength * static_cast<std::size_t>(earlier + 1))
      << Describe(now);
  ExpectEarlierKept(now, before);
  // The checks above do not stop the function, and on a shorter index the subtraction would wrap
  // and substr would throw.
  if (now.Index.size() >= kIndexLength) {
    EXPECT_EQ(now.Index.substr(now.Index.size() - kIndexLength), kNewEntry);
  }
}

}  // namespace faults
