#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rawdata/header.h"
#include "state/run_state.h"

namespace {

using rawdata::DecodeHeader;

// MsHdr decoded from a record that is 0 except at the given positions.
state::TextTable Decode(const std::vector<std::pair<int, float>>& values) {
  state::RawRecord raw{};
  for (const auto& [i, v] : values) raw[i] = v;
  state::TextTable hdr{};
  DecodeHeader(raw, hdr);
  return hdr;
}

TEST(DecodeHeader, DateEntryJoinsThreeNumberTexts) {
  EXPECT_EQ(Decode({{1, 12}, {2, 5}, {3, 97}})[1], " 12/ 5/ 97");
  EXPECT_EQ(Decode({{1, -12}, {2, 5}, {3, -0.5f}})[1], "-12/ 5/-.5");
  EXPECT_EQ(Decode({})[1], " 0/ 0/ 0");
}

TEST(DecodeHeader, NumberEntries) {
  struct Case {
    int raw;
    float value;
    int entry;
    const char* text;
  };
  const Case cases[] = {
      {4, 200, 2, " 200"},       {4, 30, 2, " 30"},         {4, 200.5f, 2, " 200.5"},
      {13, 1.184f, 6, " 1.184"}, {21, 1.6f, 10, " 1.6"},    {21, -2, 10, "-2"},
      {36, 60, 14, " 60"},       {37, 50000, 15, " 50000"}, {51, 5.04f, 21, " 5.04"},
      {60, -3.5f, 30, "-3.5"},   {70, 0, 40, " 0"},         {78, 12345678, 48, " 1.234568E+07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Decode({{c.raw, c.value}})[c.entry], c.text);
  }
}

TEST(DecodeHeader, EntriesFrom21AreValuesFrom51) {
  std::vector<std::pair<int, float>> values;
  for (int i = 51; i <= 78; ++i) values.push_back({i, static_cast<float>(i + 1000)});
  const state::TextTable hdr = Decode(values);
  for (int k = 21; k <= 48; ++k) EXPECT_EQ(hdr[k], " " + std::to_string(k + 1030)) << k;
}

TEST(DecodeHeader, ScaledEntries) {
  struct Case {
    float mantissa;
    float exponent;
    const char* text;
  };
  const Case cases[] = {
      {1.5f, 3, " 1500"},
      {2, -2, " .02"},
      {-2.5f, 1, "-25"},
      {1, 0.5f, " 3.162278"},  // a real power
      {4, -0.5f, " 1.264911"},
      {0, 1e30f, " 0"},  // 0 x 10^x is 0 even where 10^x is beyond any range
      {3.4f, 38, " 3.4E+38"},
      {1, 39, " Overflow"},  // no float holds it: no number text
      {-1, 39, "-Overflow"},
      {1, 1e30f, " Overflow"},
      {1, -60, " 0"},  // far below the float range: rounds to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const state::TextTable hdr = Decode({{14, c.mantissa}, {15, c.exponent}});
    EXPECT_EQ(hdr[7], c.text);
    const state::TextTable hdr2 = Decode({{38, c.mantissa}, {39, c.exponent}});
    EXPECT_EQ(hdr2[16], c.text);
  }
}

TEST(DecodeHeader, ScaledProductIsRoundedToSinglePrecisionBeforeItsText) {
  // 1.6777216 x 10^7 is 16777216.196...: the float 16777216 is shown. The
  // float 0.1 times 10 is 1.0000000149...: as a float exactly 1.
  EXPECT_EQ(Decode({{14, 1.6777216f}, {15, 7}})[7], " 1.677722E+07");
  EXPECT_EQ(Decode({{14, 0.1f}, {15, 1}})[7], " 1");
}

struct Group {
  int entry;
  int first;
  std::vector<const char*> texts;
};

const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {
      {3, 5, {" Automatic", " Manual"}},
      {4, 7, {" Sample", " Blank"}},
      {5, 9, {" Recall", " New", " Record", " Kd"}},
      {8, 16, {" um", " fl"}},
      {9, 18, {" Auto", " Manual", " Off"}},
      {11, 22, {" 1", " 2", " 4", " 8", " 16", " 32"}},
      {12, 28, {" + (positive)", " - (negative)", " Alternate"}},
      {13, 31, {" Manual", " Time", " Siphon", " Channel", " Total"}},
      {17, 42, {" 64", " 128", " 256"}},
      {18, 45, {" ON", " OFF"}},
      {19, 47, {" ON", " OFF"}},
      {20, 49, {" ON", " OFF"}},
  };
  return groups;
}

TEST(DecodeHeader, EveryChoiceOfEveryGroup) {
  for (const Group& g : Groups()) {
    SCOPED_TRACE("entry " + std::to_string(g.entry));
    EXPECT_EQ(Decode({})[g.entry], " Not Set");
    for (std::size_t c = 0; c < g.texts.size(); ++c) {
      const int k = g.first + static_cast<int>(c);
      EXPECT_EQ(Decode({{k, 1}})[g.entry], g.texts[c]) << "flag " << k;
    }
  }
}

TEST(DecodeHeader, OnlyAFlagOfExactlyOneIsSetAndTheLastWins) {
  EXPECT_EQ(Decode({{22, 1}, {25, 1}})[11], " 8");
  EXPECT_EQ(Decode({{42, 1}, {43, 1}, {44, 1}})[17], " 256");
  EXPECT_EQ(Decode({{43, 1}})[17], " 128");
  const float not_set[] = {2, 0.5f, -1, 1.0000001f, 0.99999994f};
  for (float v : not_set) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Decode({{43, v}})[17], " Not Set");
    // A later flag that is not exactly 1 does not undo an earlier one.
    EXPECT_EQ(Decode({{5, 1}, {6, v}})[3], " Automatic");
  }
}

TEST(DecodeHeader, WritesOnlyEntries1To48AndIgnoresValues40And41) {
  state::RawRecord raw{};
  for (int i = 1; i <= 78; ++i) raw[i] = static_cast<float>(i % 3 == 0 ? 1 : i);
  state::TextTable hdr;
  hdr.fill("untouched");
  DecodeHeader(raw, hdr);
  EXPECT_EQ(hdr[0], "untouched");
  EXPECT_EQ(hdr[49], "untouched");
  EXPECT_EQ(hdr[50], "untouched");
  for (int k = 1; k <= 48; ++k) EXPECT_NE(hdr[k], "untouched") << k;

  state::TextTable again;
  raw[40] = 1;
  raw[41] = 123;
  for (int i = 79; i <= 500; ++i) raw[i] = 1;
  DecodeHeader(raw, again);
  for (int k = 1; k <= 48; ++k) EXPECT_EQ(again[k], hdr[k]) << k;
}

}  // namespace
