// The text destination takes runs of characters at once; what it keeps must
// be what the same characters give one at a time, wrapping and bells included.
#include "batch/text_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The same destination, fed one character at a time.
class OneByOne : public batch::TextOutput {
 protected:
  void PutRun(std::string_view text) override {
    for (char c : text) Put(static_cast<std::uint8_t>(c));
  }
};

TEST(TextOutput, RunsWrapAndRingAsSingleCharacters) {
  std::uint32_t seed = 7u;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int trial = 0; trial < 300; ++trial) {
    batch::TextOutput runs;
    OneByOne single;
    for (int item = 0; item < 12; ++item) {
      // Every third trial has printable rows only, which are kept as they
      // come; the others mix in a bell and a byte that needs its glyph.
      std::string text(next(170), 'x');
      for (char& c : text) c = "ab \a\xDB"[next(trial % 3 == 0 ? 3 : 5)];
      const std::uint32_t kind = next(4);
      for (text::Output* out :
           {static_cast<text::Output*>(&runs), static_cast<text::Output*>(&single)}) {
        if (kind == 0) out->Text(text);
        if (kind == 1) out->Raw(text);
        if (kind == 2) out->Blanks(static_cast<int>(text.size()));
        if (kind == 3) out->LineEnd();
      }
      ASSERT_EQ(runs.Column(), single.Column()) << "trial " << trial << " item " << item;
      ASSERT_EQ(runs.Text(), single.Text()) << "trial " << trial << " item " << item;
    }
  }
}

// A bell while a line end is pending rings and leaves it pending.
TEST(TextOutput, BellAtTheEndOfARowKeepsTheLineEndPending) {
  batch::TextOutput out;
  out.Raw(std::string(80, 'x'));
  EXPECT_EQ(out.Column(), 81);
  out.Raw("\a");
  EXPECT_EQ(out.Column(), 81);
  EXPECT_EQ(out.Text(), "");
  out.Raw("y");
  EXPECT_EQ(out.Text(), std::string(80, 'x') + "\n");
  EXPECT_EQ(out.Column(), 2);
}

}  // namespace
