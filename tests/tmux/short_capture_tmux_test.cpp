// Short captures at the bench: a capture file that ends before the last
// value is analysed with the values the sample before left (the bench
// warns of it), and the trail keeps the record that analysis really used,
// so the tools recompute, reprint and analyse the saved sample as the bench
// had it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_driver.h"
#include "support/capture_variants.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

struct Output {
  int status = -1;
  std::string out, err;
};

Output Tool(const std::string& folder, const std::string& args) {
  const support::TempDir outputs;
  const std::string cmd = "cd '" + folder + "' && '" + support::ProgramPath() + "' " + args +
                          " </dev/null >'" + outputs.File("out") + "' 2>'" + outputs.File("err") +
                          "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, outputs.Read("out").value_or(""),
          outputs.Read("err").value_or("")};
}

// The capture cut after its first `values` values (each ends in CR LF).
std::string Cut(const std::string& capture, int values) {
  std::size_t at = 1;
  for (int n = 0; n < values; ++n) at = capture.find("\r\n", at) + 2;
  return capture.substr(0, at);
}

std::vector<std::string> Pages(const std::string& printed) {
  std::vector<std::string> pages;
  for (std::size_t from = 0, ff; (ff = printed.find('\f', from)) != std::string::npos;
       from = ff + 1)
    pages.push_back(printed.substr(from, ff + 1 - from));
  return pages;
}

std::string Trimmed(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line;
}

TEST(ShortCaptures, SavedInOneRunRederiveReprintAndAnalyseAsTheBenchHadThem) {
  support::TempDir dir;
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  const std::string demo = wholerun::DemoFile("MSII.DAT");
  // A whole record, then two short ones: the second takes its missing
  // values from the first short one, which took its own from the whole one.
  const std::string captures[] = {support::CaptureVariant(demo, 3), Cut(demo, 200),
                                  Cut(support::CaptureVariant(demo, 9), 120)};
  wholerun::Run run(dir);
  ASSERT_NO_FATAL_FAILURE(run.StartUp({"3", "", ""}));
  wholerun::Shown shown;
  std::vector<std::string> screens;  // the results as the bench showed them
  for (int k = 1; k <= 3; ++k) {
    dir.Write("MSII.DAT", captures[k - 1]);
    shown =
        run.Describe(shown, {k == 1 ? "bench tech" : "", "", "", "", "CORE " + std::to_string(k),
                             "AB" + std::to_string(k), k == 1 ? "200" : ""});
    if (k > 1) {
      run.Expect("holds only");
      run.Session().Key("Enter");
    }
    // After the warning, its press-any-key row stays below the prompt.
    run.Expect(kDecision);
    screens.push_back(run.Screen());
    run.Session().Key("Enter");
    shown.sample = "PLEASE ENTER";
    shown.lab = "PLEASE ENTER";
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
  }
  ASSERT_NO_FATAL_FAILURE(run.Answer("Operator Name: [bench tech]", "Q"));
  EXPECT_EQ(run.ExitStatus(), 0);

  const std::string& folder = dir.Path();
  const Output rederived = Tool(folder, "rederive all");
  EXPECT_EQ(rederived.status, 0) << rederived.out << rederived.err;
  EXPECT_EQ(rederived.out, "3 samples rederived: 0 problems.\n");
  const std::vector<std::string> pages = Pages(dir.Read("printer.out").value_or(""));
  ASSERT_EQ(pages.size(), 3u);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    const Output reprint = Tool(folder, "show --reprint " + std::to_string(k));
    EXPECT_EQ(reprint.status, 0) << reprint.err;
    EXPECT_EQ(reprint.out, pages[static_cast<std::size_t>(k - 1)]);
    // Every row of the result table analyse gives is a row the bench showed.
    const Output analysed = Tool(folder, "analyse --tube 200 " + std::to_string(k));
    EXPECT_EQ(analysed.status, 0) << analysed.err;
    std::istringstream rows(analysed.out);
    int compared = 0;
    bool results = false;  // past the results heading
    for (std::string row; std::getline(rows, row);) {
      row = Trimmed(row);
      results = results || row.find(" RESULTS ") != std::string::npos;
      if (!results || row.empty()) continue;
      EXPECT_NE(screens[static_cast<std::size_t>(k - 1)].find(row), std::string::npos)
          << row << "\n"
          << screens[static_cast<std::size_t>(k - 1)];
      ++compared;
    }
    EXPECT_GT(compared, 0) << analysed.out;
  }
}

}  // namespace
