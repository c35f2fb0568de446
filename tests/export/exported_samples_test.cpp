// Reading back the export's own forms: what is recognised as an export, and
// a clear problem naming the sample and line for what does not read whole.
#include "export/exported_samples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive/reader.h"
#include "export/sample_rows.h"
#include "samples.h"
#include "tables/csv.h"

namespace {

// Record k starts at byte 254 * (k - 1), because k counts from 1: Sample(2) reads bytes 254 to
// 507. MakeArchive(k) has to return records that reach that far, since substr throws when the
// start lies past the end.
exporter::ArchivedSample Sample(int k) {
  const archive_test::Files f = archive_test::MakeArchive(k);
  return {"bench", archive::ReadSample(k, f.Records.substr(254 * (k - 1), 254))};
}

std::string Wide(const std::vector<tables::Cell>& row) {
  return tables::CsvRecord(exporter::WideHeader()) + tables::CsvRecord(row);
}

std::string Long(const std::vector<std::vector<tables::Cell>>& rows) {
  std::string text = tables::CsvRecord(exporter::LongHeader());
  for (const auto& r : rows) text += tables::CsvRecord(r);
  return text;
}

TEST(ExportedSamples, ReadBackTheArchivedClassTable) {
  const exporter::ArchivedSample two = Sample(2);  // 30 micron tube: 14 classes
  // All three forms go through the same checks, so they must read back to equal values. CsvRecord
  // ends its own lines, while the JSON line gets its newline here.
  for (const std::string& text : {Wide(exporter::WideRow(two)), Long(exporter::LongRows(two)),
                                  exporter::JsonLine(two) + "\n"}) {
    SCOPED_TRACE(text.substr(0, 60));
    const auto read = exporter::ReadExportedSamples(text);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Problems.empty());
    ASSERT_EQ(read->Samples.size(), 1u);
    const exporter::ExportedSample& s = read->Samples[0];
    EXPECT_EQ(s.Folder, "bench");
    EXPECT_EQ(s.Number, 2);
    EXPECT_EQ(s.LabNumber, "AB2");
    EXPECT_EQ(s.TubeDia, 30.0f);
    // Rows counts from 1 and Classes from 0, hence the k - 1. The loop runs to 16 even though the
    // tube reports 14 classes: rows 15 and 16 must read as 0.
    for (std::size_t k = 1; k <= 16; ++k) {
      const bool reported = k <= two.Sample.ReportedClasses;
      EXPECT_EQ(s.Rows[k].LowerBound,
                reported ? static_cast<float>(*two.Sample.Classes[k - 1].Boundary.Value) : 0.0f);
      EXPECT_EQ(s.Rows[k].VolumePct,
                reported ? static_cast<float>(*two.Sample.Classes[k - 1].Percent.Value) : 0.0f);
    }
  }
  // A class table is not an export.
  EXPECT_FALSE(exporter::ReadExportedSamples("lower_um,upper_um,amount\n10,20,1\n"));
  // An archive_number column alone does not make an export, and neither does an empty text. Both
  // must give no result at all, which differs from a result that carries problems.
  EXPECT_FALSE(exporter::ReadExportedSamples("archive_number,lower_um\n1,10\n"));
  EXPECT_FALSE(exporter::ReadExportedSamples(""));
}

TEST(ExportedSamples, WhatDoesNotReadWholeIsNamed) {
  const exporter::ArchivedSample one = Sample(1);
  const std::vector<tables::Cell> wide = exporter::WideRow(one);
  const std::vector<std::vector<tables::Cell>> rows = exporter::LongRows(one);
  // The row is taken by value, so wide and rows stay whole for the other cases. Calls nest when
  // two fields have to change at once.
  auto with = [](std::vector<tables::Cell> row, std::size_t field, const std::string& text) {
    row[field].Value = text;
    return row;
  };
  std::string json = exporter::JsonLine(one);
  // This finds the first volume_pct, that of class 1, and replaces it up to the comma before
  // volume_pct_text. The text stays in place, and the expected message quotes it.
  json.replace(json.find("\"volume_pct\":"),
               json.find(",\"volume_pct_text\"") - json.find("\"volume_pct\":"),
               "\"volume_pct\":null");
  // In a wide row, field 1 is the archive number and the class pairs start at field 11: field 12
  // is the percentage of row 1, fields 13 and 14 the boundary and percentage of row 2. In a long
  // row, field 11 is the row number and field 14 the percentage.
  const struct {
    std::string text;
    int line;
    std::string message;
  } cases[] = {
      {Wide(with(wide, 12, "1.5E")), 2,
       "sample 1 (AB1): row 1: volume_pct '1.5E' is not a percentage"},
      {Wide(with(wide, 13, "0")), 2, "sample 1 (AB1): row 2: lower_um '0' is not a class boundary"},
      {Wide(with(with(wide, 13, ""), 14, "")), 2, "sample 1 (AB1): row 3 follows an empty row"},
      {Wide(with(wide, 1, "x")), 2, "archive_number 'x' is not an archive number"},
      {Wide(with(wide, 1, "1.5")), 2, "archive_number '1.5' is not an archive number"},
      {Long({rows[0], rows[2]}), 2, "sample 1 (AB1): row 2 is missing"},
      {Long({rows[0], rows[0]}), 3, "sample 1 (AB1): row 1 is given twice"},
      {Long({with(rows[0], 11, "17")}), 2, "sample 1 (AB1): row '17' is not a class row (1 to 16)"},
      {Long({with(rows[0], 14, "1e40")}), 2,
       "sample 1 (AB1): row 1: volume_pct '1e40' is not a percentage"},
      {json + "\n", 1,
       "sample 1 (AB1): class 1: volume_pct '" + one.Sample.Classes[0].Percent.Text +
           "' is not a number"},
      {json.substr(0, 40) + "\n", 1, "not a JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    const auto read = exporter::ReadExportedSamples(c.text);
    // A text whose only sample fails still counts as an export: the result exists, holds no sample
    // and says why.
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->Samples.empty());
    // One fault must give one problem, with no further ones following from it. The assertion also
    // guards the access to Problems[0] below.
    ASSERT_EQ(read->Problems.size(), 1u);
    EXPECT_EQ(read->Problems[0].Line, c.line);
    EXPECT_EQ(read->Problems[0].Message, c.message);
  }
}

}  // namespace
