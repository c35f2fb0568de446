// A file's result as text, CSV and JSON.
#include "batch/formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "batch/header_date.h"
#include "batch/text_output.h"
#include "demo_records.h"
#include "statistics/statistics_columns.h"

namespace {

batch::FileResult Analysed(const demo::Tube& generated, const std::string& name) {
  state::TextTable labels{};
  labels[1] = "Analysis date";
  labels[2] = "Orifice \x81";  // code page 437: u with diaeresis
  return batch::AnalyseCapture(name, demo::Capture(generated), *state::FindTube(generated.orifice),
                               labels);
}

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == sep) {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

TEST(TextOutput, RowsAsTheScreenShowsThem) {
  batch::TextOutput out;
  out.Raw("abc   ");
  out.LineEnd();
  out.Raw(std::string(80, 'x') + "yz\a");
  out.LineEnd();
  out.Raw("\xb0");  // the shade block
  out.LineEnd();
  out.Raw("open");  // not ended: not shown yet
  EXPECT_EQ(out.Text(), "abc\n" + std::string(80, 'x') + "\nyz\n\u2591\n");
}

TEST(CsvRow, HeadingAndRowsOfBothTubes) {
  const std::vector<std::string> heading = Split(batch::CsvHeading(), ',');
  const std::size_t stats = statistics::NotComputedColumns().size();
  const std::size_t first_class = batch::SampleColumns().size();
  const std::size_t classes_end = first_class + 14 * 4;  // the statistics follow the classes
  ASSERT_EQ(heading.size(), classes_end + stats);
  EXPECT_EQ(heading[0], "file");
  EXPECT_EQ(heading[2], "analysis_date");
  EXPECT_EQ(heading[3], "analysis_date_iso");
  EXPECT_EQ(heading[first_class], "class_1");
  EXPECT_EQ(heading[classes_end - 1], "population_14");
  EXPECT_EQ(heading[classes_end], "basis");
  EXPECT_EQ(heading.back(), statistics::NotComputedColumns().back().Name + "\r\n");

  const batch::FileResult f200 = Analysed(demo::Tube200(), "core 12.dat");
  ASSERT_TRUE(f200.Analysed()) << f200.Failure;
  const std::string row = batch::CsvRow(f200);
  ASSERT_EQ(row.substr(row.size() - 2), "\r\n");
  const std::vector<std::string> f = Split(row.substr(0, row.size() - 2), ',');
  ASSERT_EQ(f.size(), heading.size());
  EXPECT_EQ(f[0], "core 12.dat");
  EXPECT_EQ(f[1], "200");
  EXPECT_EQ(f[2], "11/ 24/ 98");
  EXPECT_EQ(f[3], "1998-11-24");
  EXPECT_EQ(f[5], "175.3");
  EXPECT_EQ(f[6], "256");
  EXPECT_EQ(f[first_class], "3");  // the first reported class
  EXPECT_EQ(f[first_class + 1], "4");
  // Every figure reads back to the very float the pipeline computed.
  for (int k = 1; k <= 12; ++k) {
    const std::size_t at = first_class + (k - 1) * 4;
    EXPECT_EQ(std::stof(f[at + 2]), f200.Sample.Sizes.TaResTable[k].VolumePct) << k;
    EXPECT_EQ(std::stof(f[at + 3]), f200.Sample.Sizes.TaResPop[k + 2]) << k;
  }
  // Rows 13 and 14 only the 30 micron tube reports.
  for (std::size_t at = first_class + 12 * 4; at < classes_end; ++at)
    EXPECT_EQ(f[at], "") << heading[at];
  EXPECT_EQ(f[classes_end], "volume");
  EXPECT_NE(f[std::find(heading.begin(), heading.end(), "d50_um") - heading.begin()], "");

  const batch::FileResult f30 = Analysed(demo::Tube30(), "a,\"b\".dat");
  const std::string row30 = batch::CsvRow(f30);
  EXPECT_EQ(row30.substr(0, 17), "\"a,\"\"b\"\".dat\",30,");
  std::size_t fields = 0, at = 0;  // all 14 rows filled
  for (; fields < classes_end && at != std::string::npos; ++fields) at = row30.find(',', at + 1);
  EXPECT_EQ(row30.substr(0, at).find(",,"), std::string::npos);
}

TEST(JsonLine, OneObjectPerLineThatReadsBack) {
  const batch::FileResult f = Analysed(demo::Tube30(), "x\xff.dat");  // not UTF-8
  ASSERT_TRUE(f.Analysed()) << f.Failure;
  const std::string line = batch::JsonLine(f);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  const nlohmann::json j = nlohmann::json::parse(line);
  EXPECT_EQ(j["file"], "x\xef\xbf\xbd.dat");
  EXPECT_EQ(j["tube_um"], 30.0);
  EXPECT_EQ(j["kc"], 27.5);
  EXPECT_EQ(j["analysis_date"], "11/ 24/ 98");
  EXPECT_EQ(j["analysis_date_iso"], "1998-11-24");
  ASSERT_EQ(j["classes"].size(), 14u);
  for (std::size_t k = 1; k <= 14; ++k) {
    const nlohmann::json& c = j["classes"][k - 1];
    EXPECT_EQ(c["class"], k + 2);
    EXPECT_EQ(static_cast<float>(c["lower_um"].get<double>()), state::TaBounds[k + 5]);
    EXPECT_EQ(static_cast<float>(c["volume_pct"].get<double>()),
              f.Sample.Sizes.TaResTable[k].VolumePct);
  }
  EXPECT_EQ(j["total_population"].get<double>(),
            std::stod(batch::ShortestText(f.Sample.Sizes.TotPop)));
  ASSERT_EQ(j["header"].size(), 48u);
  EXPECT_EQ(j["header"][1]["label"], "Orifice \u00fc");
  EXPECT_EQ(j["header"][1]["value"], " 30");
}

TEST(HeaderDateIso, TheHeadersDateWhenItReadsAsOne) {
  const struct {
    const char* text;
    const char* iso;  // nullptr: not a date
  } cases[] = {
      {"11/ 24/ 98", "1998-11-24"},
      {" 11/ 24/ 98", "1998-11-24"},  // the sign position of the first number
      {"1/ 1/ 69", "1969-01-01"},     // two-digit years from 69 are 19xx
      {"12/ 31/ 68", "2068-12-31"},   // and up to 68 20xx
      {" 2/ 29/ 0", "2000-02-29"},    // a leap year
      {"2/ 29/ 4", "2004-02-29"},
      {"11/ 24/ 1998", "1998-11-24"},  // four digits stand as they are
      {"2/ 29/ 2100", nullptr},        // not a leap year
      {"2/ 29/ 99", nullptr},
      {"4/ 31/ 98", nullptr},
      {"13/ 1/ 98", nullptr},
      {"0/ 0/ 0", nullptr},  // a header that holds no date
      {"1.5/ 2/ 98", nullptr},
      {"-1/ 2/ 98", nullptr},
      {"11/-24/ 98", nullptr},
      {"1E+12/ 1/ 1", nullptr},
      {"11/ 24/ 198", nullptr},
      {"11/ 24/ 19980", nullptr},
      {"111/ 2/ 98", nullptr},
      {"11/ 24", nullptr},
      {"11/ 24/ 98/ 1", nullptr},
      {"11/ / 98", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> iso = batch::HeaderDateIso(c.text);
    if (c.iso == nullptr) {
      EXPECT_FALSE(iso.has_value()) << '"' << c.text << "\" gave " << *iso;
    } else {
      EXPECT_EQ(iso.value_or("(none)"), c.iso) << '"' << c.text << '"';
    }
  }
}

// A record whose date does not read keeps its text, with an empty ISO
// field in CSV and null in JSON.
TEST(HeaderDateIso, ADateThatDoesNotReadIsLeftEmpty) {
  std::vector<std::string> values = demo::Record(demo::Tube200());
  values[0] = "13";  // month 13
  std::string capture = "\x02";
  for (const std::string& v : values) capture += v + "\r\n";
  capture += "\x1a";
  state::TextTable labels{};
  const batch::FileResult f =
      batch::AnalyseCapture("odd.dat", capture, *state::FindTube(200), labels);
  ASSERT_TRUE(f.Analysed()) << f.Failure;
  const std::vector<std::string> row = Split(batch::CsvRow(f), ',');
  EXPECT_EQ(row[2], "13/ 24/ 98");
  EXPECT_EQ(row[3], "");
  const nlohmann::json j = nlohmann::json::parse(batch::JsonLine(f));
  EXPECT_EQ(j["analysis_date"], "13/ 24/ 98");
  EXPECT_TRUE(j["analysis_date_iso"].is_null());
}

TEST(ShortestText, RoundTripsWithAPoint) {
  EXPECT_EQ(batch::ShortestText(0.1f), "0.1");
  EXPECT_EQ(batch::ShortestText(50.8f), "50.8");
  EXPECT_EQ(batch::ShortestText(1e-7f), "1e-07");
  EXPECT_EQ(batch::ShortestText(43521755.24614716), "43521755.24614716");
}

}  // namespace
