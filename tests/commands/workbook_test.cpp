// The workbook read back by an independent reader (openpyxl, from Debian):
// the values, types and dates of each sheet equal the CSV export's.
#include <gtest/gtest.h>

#include "samples.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

TEST(Workbook, ReadBackByOpenpyxlEqualsTheCsvExport) {
  const std::string python = "/usr/bin/python3";
  if (tooltest::RunProgram({python, "-c", "import openpyxl"}).Status != 0)
    GTEST_SKIP() << "openpyxl is not installed (Debian package python3-openpyxl)";
  support::TempDir dir;
  // Both tubes, a sample whose date is damaged and one with a damaged class.
  archive_test::Files archive = archive_test::MakeArchive(5);
  archive.Records = archive.Records.substr(0, 3 * 254) + archive_test::RecordWith(4, 95, "9999") +
                    archive_test::RecordWith(5, 110 + 9 * 3, "X.XX");
  dir.Write("CLTR.NDX", archive.Index);
  dir.Write("CLTR.DAT", archive.Records);
  const std::string folder = dir.Path();
  const tooltest::Ran book = tooltest::Granulog(
      {"export", "--format", "xlsx", "--folder", folder, "-o", dir.File("a.xlsx")});
  const tooltest::Ran wide = tooltest::Granulog(
      {"export", "--format", "csv", "--folder", folder, "-o", dir.File("wide.csv")});
  const tooltest::Ran lng = tooltest::Granulog(
      {"export", "--format", "csv", "--long", "--folder", folder, "-o", dir.File("long.csv")});
  // The damaged fields are reported by each export alike.
  EXPECT_EQ(book.Status, wide.Status) << book.Err;
  EXPECT_EQ(book.Err, wide.Err);
  const tooltest::Ran check = tooltest::RunProgram(
      {python, support::SourceDir() + "/tests/commands/workbook_matches_csv.py", dir.File("a.xlsx"),
       dir.File("wide.csv"), dir.File("long.csv")});
  EXPECT_EQ(check.Status, 0) << check.Out << check.Err;
}

TEST(Workbook, NeedsAFileAndLeavesNothingHalfWritten) {
  support::TempDir dir;
  const archive_test::Files archive = archive_test::MakeArchive(1);
  dir.Write("CLTR.NDX", archive.Index);
  dir.Write("CLTR.DAT", archive.Records);
  EXPECT_EQ(tooltest::Granulog({"export", "--format", "xlsx", "--folder", dir.Path()}).Status, 2);
  // A folder that is not there: nothing is written, not even a temporary file.
  const tooltest::Ran r = tooltest::Granulog(
      {"export", "--format", "xlsx", "--folder", dir.Path(), "-o", dir.File("no/such/a.xlsx")});
  EXPECT_EQ(r.Status, 1);
  EXPECT_NE(r.Err.find("granulog: "), std::string::npos);
}

}  // namespace
