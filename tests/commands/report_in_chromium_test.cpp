// The report in a real browser: headless chromium loads report.html with no
// console message, lays out every picture, and prints it with each sample
// on a page of its own (the PDF's pages read back with poppler's tools).
// Screenshots and PDFs stay in the build folder as test artefacts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include "archive/writer.h"
#include "batch/capture_analysis.h"
#include "samples.h"
#include "state/ta_classes.h"
#include "support/tmux_session.h"
#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// A sample as the bench program saves it: the demo capture analysed for
// its tube, with a description.
std::pair<state::SampleInfo, std::string> DemoRecord(const std::string& capture, float tube, int k,
                                                     state::DateStamp stamp) {
  std::ifstream in(support::SourceDir() + "/demo/" + capture, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const batch::FileResult r =
      batch::AnalyseCapture(capture, bytes, *state::FindTube(tube), state::TextTable{});
  EXPECT_TRUE(r.Analysed()) << r.Failure;
  state::SampleInfo s;
  s.Operator = "bench tech";
  s.RequestedBy = "curator";
  s.CruiseId = "CR-42";
  s.ProjectId = "P7";
  s.SampleId = "CORE 1 " + std::to_string(k * 10) + " CM";
  s.LabLetters = "AB";
  s.LabDigits = std::to_string(100 + k);
  s.TubeDia = tube;
  return {s, archive::SampleRecord(s, stamp, r.Sample.Sizes.TaResTable)};
}

state::ResultTable Varied(int k) {
  // 200 um tube classes, a log-normal distribution whose mean moves down
  // the core and whose sorting widens and narrows.
  archive_test::Written w = archive_test::MakeSample(1);
  const double mean = 5.0 + 2.0 * std::sin(k * 0.15), sorting = 0.6 + 0.3 * std::cos(k * 0.07);
  auto finer = [&](double um) {
    return 50.0 * std::erfc((-std::log2(um / 1000.0) - mean) / sorting / std::sqrt(2.0));
  };
  // Every class holds at least 0.2 % and the whole adds up to 100, as a
  // saved sample's classes do.
  double below = 0.0, total = 0.0;
  double share[13] = {};
  for (int j = 1; j <= 12; ++j) {
    const double upper = j < 12 ? w.Table[static_cast<std::size_t>(j + 1)].LowerBound : 1e9;
    const double at = j == 12 ? 100.0 : finer(upper);
    share[j] = std::max(at - below, 0.2);
    total += share[j];
    below = at;
  }
  for (int j = 1; j <= 12; ++j)
    w.Table[static_cast<std::size_t>(j)].VolumePct = static_cast<float>(share[j] / total * 100.0);
  return w.Table;
}

void WriteArchive(const support::TempDir& dir, const std::vector<std::string>& records,
                  const std::vector<state::SampleInfo>& infos) {
  std::string index = archive::IndexHeader(static_cast<long long>(records.size()), "");
  for (const state::SampleInfo& s : infos) index += archive::IndexEntry(s);
  std::string all;
  for (const std::string& r : records) all += r;
  dir.Write("CLTR.NDX", index);
  dir.Write("CLTR.DAT", all);
}

class ReportInChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = tooltest::FindOnPath("chromium");
    if (chromium_.empty()) GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
    if (tooltest::FindOnPath("pdfinfo").empty() || tooltest::FindOnPath("pdftotext").empty())
      GTEST_SKIP() << "pdfinfo and pdftotext are not installed (Debian package poppler-utils)";
    artefacts_ = fs::path(GRANULOG_TEST_ARTEFACTS) / "report" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(artefacts_);
    fs::create_directories(artefacts_);
  }

  tooltest::Ran Chromium(const std::vector<std::string>& args) {
    return tooltest::Chromium(chromium_, profile_.Path(), args, 300);
  }

  // Reports the archive in `folder`, then checks the page in chromium:
  // clean, every picture laid out, and the print one page per sample.
  void CheckReport(const std::string& folder, std::size_t samples,
                   const std::vector<std::string>& more = {}) {
    const fs::path out = artefacts_ / "report";
    std::vector<std::string> args = {"report", "--folder", folder, "-o", out.string()};
    args.insert(args.end(), more.begin(), more.end());
    const tooltest::Ran r = tooltest::Granulog(args);
    ASSERT_EQ(r.Status, 0) << r.Err;
    for (const char* f : {"report.html", "overlay.svg", "trend.svg", "probability.svg",
                          "ternary.svg", "report.xlsx"})
      EXPECT_TRUE(fs::exists(out / f)) << f;
    std::size_t pictures = 0;
    for (const auto& e : fs::directory_iterator(out))
      if (e.path().filename().string().rfind("sample-", 0) == 0) ++pictures;
    EXPECT_EQ(pictures, samples);
    const std::string url = "file://" + fs::absolute(out / "report.html").string();

    // Every picture laid out: each inline SVG has a size on the page.
    const std::string harness =
        "<!DOCTYPE html><html><body><iframe id=f src=\"report/report.html\" width=1200 "
        "height=2000></iframe><pre id=out>pending</pre><script>"
        "document.getElementById('f').onload=function(){var d=this.contentDocument;"
        "var svgs=[].filter.call(d.querySelectorAll('svg'),function(s){var "
        "r=s.getBoundingClientRect();return r.width>=600&&r.height>=200;});"
        "document.getElementById('out').textContent='laid out '+svgs.length+' of '+"
        "d.querySelectorAll('svg').length+' pages '+d.querySelectorAll('section.sample').length;};"
        "</script></body></html>";
    { std::ofstream(artefacts_ / "harness.html") << harness; }
    const tooltest::Ran dom =
        Chromium({"--allow-file-access-from-files", "--virtual-time-budget=60000", "--dump-dom",
                  "file://" + fs::absolute(artefacts_ / "harness.html").string()});
    ASSERT_EQ(dom.Status, 0) << dom.Err;
    const std::string all = std::to_string(4 + samples);
    EXPECT_NE(dom.Out.find("laid out " + all + " of " + all + " pages " + std::to_string(samples)),
              std::string::npos)
        << dom.Out.substr(dom.Out.find("<pre"), 200);

    const tooltest::Ran page = Chromium({"--dump-dom", url});
    ASSERT_EQ(page.Status, 0) << page.Err;
    std::regex console(".*:CONSOLE[:(].*");
    EXPECT_FALSE(std::regex_search(page.Err, console)) << page.Err;

    const tooltest::Ran shot = Chromium(
        {"--window-size=1200,3000", "--screenshot=" + (artefacts_ / "report.png").string(), url});
    ASSERT_EQ(shot.Status, 0) << shot.Err;
    EXPECT_GT(fs::file_size(artefacts_ / "report.png"), 50000u);

    // On paper: the pages before the first sample hold the summary, the
    // pictures and the conventions; then one page per sample, in order.
    const fs::path pdf = artefacts_ / "report.pdf";
    const tooltest::Ran print =
        Chromium({"--no-pdf-header-footer", "--print-to-pdf=" + pdf.string(), url});
    ASSERT_EQ(print.Status, 0) << print.Err;
    const tooltest::Ran info =
        tooltest::RunProgram({tooltest::FindOnPath("pdfinfo"), pdf.string()});
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info.Out, m, std::regex("Pages: +([0-9]+)"))) << info.Out;
    const std::size_t pages = std::stoul(m[1]);
    const tooltest::Ran text =
        tooltest::RunProgram({tooltest::FindOnPath("pdftotext"), "-layout", pdf.string(), "-"});
    std::vector<std::string> page_texts;
    for (std::size_t from = 0, ff; (ff = text.Out.find('\f', from)) != std::string::npos;
         from = ff + 1)
      page_texts.push_back(text.Out.substr(from, ff - from));
    ASSERT_EQ(page_texts.size(), pages);
    std::size_t first = 0;
    while (first < pages && page_texts[first].find("Page 1 of ") == std::string::npos) ++first;
    ASSERT_LT(first, pages);
    EXPECT_EQ(pages - first, samples)
        << "pages " << pages << ", the first sample on page " << first + 1;
    for (std::size_t k = 0; k < samples && first + k < pages; ++k) {
      const std::string mark =
          "Page " + std::to_string(k + 1) + " of " + std::to_string(samples) + " samples";
      EXPECT_NE(page_texts[first + k].find(mark), std::string::npos) << mark;
      EXPECT_NE(page_texts[first + k].find("Cumulative % finer"), std::string::npos) << mark;
    }
  }

  std::string chromium_;
  fs::path artefacts_;
  support::TempDir profile_;
};

// The demo captures as three archived samples: the 200 um tube's, the 30 um
// tube's, the 200 um tube's.
void WriteDemoArchive(const support::TempDir& dir) {
  std::vector<std::string> records;
  std::vector<state::SampleInfo> infos;
  const state::DateStamp stamp{"14", "05", "09", 3.0f, "07", "2001"};
  for (int k = 1; k <= 3; ++k) {
    const bool small = k == 2;
    auto [info, record] =
        DemoRecord(small ? "MSII_30.DAT" : "MSII.DAT", small ? 30.0f : 200.0f, k, stamp);
    infos.push_back(info);
    records.push_back(record);
  }
  WriteArchive(dir, records, infos);
}

TEST_F(ReportInChromium, TheDemoArchive) {
  support::TempDir dir;
  WriteDemoArchive(dir);
  CheckReport(dir.Path(), 3);
}

TEST_F(ReportInChromium, TheDemoArchiveWithAMergedSample) {
  support::TempDir dir;
  WriteDemoArchive(dir);
  // The demo tubes disagree: the merge is written, with exit status 1.
  const tooltest::Ran merge = tooltest::Granulog(
      {"merge", "--folder", dir.Path(), "--format", "csv", "-o", dir.File("merged.csv"), "2", "1"});
  ASSERT_EQ(merge.Status, 1) << merge.Err;
  CheckReport(dir.Path(), 4, {"--merged", dir.File("merged.csv")});
}

TEST_F(ReportInChromium, TwoHundredAndFiftySamples) {
  support::TempDir dir;
  std::vector<std::string> records;
  std::vector<state::SampleInfo> infos;
  for (int k = 1; k <= 250; ++k) {
    archive_test::Written w = archive_test::MakeSample(2 * k - 1);
    w.Table = Varied(k);
    records.push_back(archive::SampleRecord(w.Sample, w.Stamp, w.Table));
    infos.push_back(w.Sample);
  }
  WriteArchive(dir, records, infos);
  CheckReport(dir.Path(), 250);
}

}  // namespace
