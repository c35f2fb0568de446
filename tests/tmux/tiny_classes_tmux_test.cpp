// A sample whose classes include values below 0.1 %, saved at the terminal:
// the archive holds their plain decimals, every other byte as the writer
// before stored it; and the same sample as that writer stored it (the front
// of each exponent form) is read back by every tool as below 0.1 %.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_results.h"
#include "run_driver.h"
#include "support/capture_variants.h"

namespace {

constexpr const char* kDecision =
    "S - Save the data   R - Reprint  E - Exit (Data no good)   [S] ?";

// Offset of class j's (1..16) volume % in a record.
std::size_t PercentAt(std::size_t j) { return 110 + 9 * (j - 1) + 5; }

struct Saved {
  wholerun::Shown Shown;
  std::vector<wholerun::ClassResult> Classes;
};

// Saves one sample (AB123, 200 um tube) from the capture in dir.
Saved SaveOne(const support::TempDir& dir, const std::string& capture) {
  dir.Write("MSII.DAT", capture);
  dir.Write("MS_LABEL.DAT", wholerun::DemoFile("MS_LABEL.DAT"));
  Saved s{{}, wholerun::ExpectedClasses(capture, 200)};
  wholerun::Run run(dir);
  run.StartUp({});
  if (::testing::Test::HasFatalFailure()) return s;
  s.Shown =
      run.Describe({}, {"bench tech", "core curator", "CR-42", "P7", "CORE 12 A", "ab123", ""});
  if (::testing::Test::HasFatalFailure()) return s;
  run.WaitPrompt(kDecision);
  run.Session().Key("Enter");
  run.Answer("Operator Name: [bench tech]", "Q");
  EXPECT_EQ(run.ExitStatus(), 0);
  return s;
}

TEST(TinyClassesAtTheTerminal, SavedAsPlainDecimalsEveryOtherByteAsBefore) {
  support::TempDir dir;
  const Saved s = SaveOne(dir, support::TinyClassesCapture(wholerun::DemoFile("MSII.DAT")));
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  ASSERT_EQ(s.Classes.size(), 12u);
  // Classes 3, 4 and 14 (rows 1, 2 and 12) in exponent form.
  for (std::size_t row : {0u, 1u, 11u}) EXPECT_LT(s.Classes[row].vol, 0.1f) << row;

  const std::string plain = wholerun::SampleRecord(s.Shown, s.Classes);
  const std::string old = wholerun::SampleRecord(s.Shown, s.Classes, wholerun::PercentRule::OldCut);
  const std::string dat = dir.Read("CLTR.DAT").value_or("");
  ASSERT_EQ(dat.size(), 254u);
  EXPECT_EQ(dat, plain);
  EXPECT_EQ(dat.substr(PercentAt(1), 4), ".000");   // 4.6E-05
  EXPECT_EQ(dat.substr(PercentAt(2), 4), ".000");   // 2.4E-08
  EXPECT_EQ(dat.substr(PercentAt(12), 4), ".048");  // 4.8E-02
  for (std::size_t j : {1u, 2u, 12u}) {
    const std::string was = old.substr(PercentAt(j), 4);
    EXPECT_TRUE(was.size() == 4 && was[1] == '.' && was[0] >= '1' && was[0] <= '9') << was;
  }
  // Every byte but those twelve is the one the writer before stored.
  for (std::size_t i = 0; i < dat.size(); ++i) {
    const bool mended = (i >= PercentAt(1) && i < PercentAt(1) + 4) ||
                        (i >= PercentAt(2) && i < PercentAt(2) + 4) ||
                        (i >= PercentAt(12) && i < PercentAt(12) + 4);
    if (!mended) {
      EXPECT_EQ(dat[i], old[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(dir.Read("CLTR.NDX"), std::string(" 1   \0\0\0\0", 9) + "AB123O200");
}

}  // namespace
