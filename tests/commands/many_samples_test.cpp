// An archive of thousands of samples: the tools that make each sample's
// text on every core give exactly what making them one after the other
// gives, in archive order.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "archive/reader.h"
#include "export/sample_rows.h"
#include "samples.h"
#include "support/tmux_session.h"
#include "tables/csv.h"
#include "tool_run.h"

namespace {

constexpr int kSamples = 5000;  // more than one batch, and many threads' worth

// The archive is built once for the suite and shared by the tests, which only read it. The members
// are static because the suite's set-up runs without a fixture object.
class ManySamples : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new archive_test::Files(archive_test::MakeArchive(kSamples));
    dir_ = new support::TempDir;
    dir_->Write("CLTR.NDX", files_->Index);
    dir_->Write("CLTR.DAT", files_->Records);
  }
  static void TearDownTestSuite() {
    delete dir_;
    delete files_;
  }
  // Samples count from 1 and records are 254 bytes each, so sample 3 starts at byte 508.
  static exporter::ArchivedSample Sample(int k) {
    return {".", archive::ReadSample(k, files_->Records.substr(254 * (k - 1), 254))};
  }
  static archive_test::Files* files_;
  static support::TempDir* dir_;
};
archive_test::Files* ManySamples::files_ = nullptr;
support::TempDir* ManySamples::dir_ = nullptr;

// Builds the expected text of all three formats in one plain loop, in archive order, and compares
// it byte for byte with the tool's output. The CSV forms start with a header record; the JSON
// lines have none.
TEST_F(ManySamples, ExportsAreThoseOfOneSampleAfterTheOther) {
  std::string csv = tables::CsvRecord(exporter::WideHeader()), json, long_form;
  long_form = tables::CsvRecord(exporter::LongHeader());
  for (int k = 1; k <= kSamples; ++k) {
    const exporter::ArchivedSample a = Sample(k);
    exporter::AppendWideCsv(csv, a);
    exporter::AppendJsonLine(json, a);
    json += '\n';
    for (const std::vector<tables::Cell>& row : exporter::LongRows(a))
      tables::AppendCsvRecord(long_form, row);
  }
  const struct {
    std::vector<std::string> args;
    const std::string& want;
  } cases[] = {
      {{"export", "--format", "csv"}, csv},
      {{"export", "--format", "json"}, json},
      {{"export", "--format", "csv", "--long"}, long_form},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const tooltest::Ran r = tooltest::Granulog(c.args, dir_->Path());
    ASSERT_EQ(r.Status, 0) << r.Err;
    // Compared inside EXPECT_TRUE so that a mismatch does not print both exports in full.
    EXPECT_TRUE(r.Out == c.want) << "the export differs from the samples one by one";
  }
}

// Reads both listings in step, so a sample out of place in either one shows at its line.
TEST_F(ManySamples, ListWithStatisticsKeepsArchiveOrder) {
  const tooltest::Ran plain = tooltest::Granulog({"list"}, dir_->Path());
  const tooltest::Ran stats = tooltest::Granulog({"list", "--stats"}, dir_->Path());
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  ASSERT_EQ(stats.Status, 0) << stats.Err;
  std::istringstream a(plain.Out), b(stats.Out);
  std::string x, y;
  int lines = 0;
  // Both streams are read once per round, so if one listing is longer its stream is still good
  // after the loop, which the last check catches.
  for (std::getline(a, x), std::getline(b, y); a && b; std::getline(a, x), std::getline(b, y)) {
    // Each line is the plain listing's line with the statistics after it.
    ASSERT_EQ(y.substr(0, x.size()), x) << "line " << lines + 1;
    // Equal lines would pass the prefix check, so this one demands that something was added.
    ASSERT_GT(y.size(), x.size()) << "line " << lines + 1;
    ++lines;
  }
  EXPECT_EQ(lines, kSamples + 1);
  EXPECT_FALSE(a || b);
}

}  // namespace
