// An archived sample as the SOURCE of stats and plot: drawn from its class
// table only when the table reads whole, the latest of a lab number named
// more than once (and said so).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

using tooltest::Granulog;

TEST(ArchivedSource, AClassTableThatDoesNotReadWholeIsRefused) {
  // Sample 1 (tube 200, 12 classes) with the boundary of class 7, and then
  // of class 3, that is not a number; and a group past the classes that is
  // not zero.
  struct Case {
    const char* what;
    std::size_t offset;
    std::size_t class_named;
  };
  for (const Case c : {Case{"class 7", 110 + 9 * 6, 7}, Case{"class 3", 110 + 9 * 2, 3},
                       Case{"group 14", 110 + 9 * 13, 14}}) {
    SCOPED_TRACE(c.what);
    support::TempDir dir;
    archive_test::Files archive = archive_test::MakeArchive(2);
    const std::string bytes = c.class_named == 14 ? " 4    5.5" : "x.xx ";
    archive.Records = archive_test::RecordWith(1, c.offset, bytes) +
                      archive.Records.substr(archive::SampleRecordLayout::Length);
    dir.Write("CLTR.NDX", archive.Index);
    dir.Write("CLTR.DAT", archive.Records);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"plot", "1"}, {"stats", "1"}, {"stats", "AB1"}}) {
      const tooltest::Ran r = Granulog(args, dir.Path());
      EXPECT_EQ(r.Status, 1) << args[0];
      EXPECT_EQ(r.Out, "") << args[0];
      EXPECT_NE(r.Err.find("sample 1: class " + std::to_string(c.class_named) + " cannot be read"),
                std::string::npos)
          << args[0] << "\n"
          << r.Err;
    }
    // The other sample of the archive is drawn as before.
    EXPECT_NE(Granulog({"plot", "2"}, dir.Path()).Out.find("<svg"), std::string::npos);
  }
}

TEST(ArchivedSource, ALabNumberArchivedTwiceGivesTheLatestAndSaysSo) {
  support::TempDir dir;
  archive_test::Written one = archive_test::MakeSample(1);
  archive_test::Written three = archive_test::MakeSample(3);
  three.Sample.LabDigits = "1";  // AB1 again, measured later
  std::string index = archive::IndexHeader(2, "");
  std::string records;
  for (const archive_test::Written* w : {&one, &three}) {
    index += archive::IndexEntry(w->Sample);
    records += archive::SampleRecord(w->Sample, w->Stamp, w->Table);
  }
  dir.Write("CLTR.NDX", index);
  dir.Write("CLTR.DAT", records);
  const tooltest::Ran r = Granulog({"plot", "ab1"}, dir.Path());
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Out.find("AB1 (sample 2)"), std::string::npos);
  EXPECT_EQ(r.Err,
            "granulog: lab number AB1 is archived 2 times (samples 1, 2); the latest, sample 2, "
            "is used\n");
}

}  // namespace
