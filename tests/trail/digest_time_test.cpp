// Digests and time texts as the trail files write them.
#include <gtest/gtest.h>

#include <ctime>

#include "trail/digest.h"
#include "trail/iso_time.h"

namespace {

TEST(Sha256Hex, GivesTheStandardDigests) {
  EXPECT_EQ(trail::Sha256Hex(""),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(trail::Sha256Hex("abc"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(trail::Sha256Hex(std::string("\x02\x00\xff", 3)).size(), 64u);
}

TEST(IsDigestHex, TakesOnlyLowerCaseDigests) {
  EXPECT_TRUE(trail::IsDigestHex(trail::kZeroDigest));
  EXPECT_TRUE(trail::IsDigestHex(trail::Sha256Hex("abc")));
  EXPECT_FALSE(
      trail::IsDigestHex("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"));
  EXPECT_FALSE(trail::IsDigestHex(trail::Sha256Hex("abc").substr(1)));
  EXPECT_FALSE(trail::IsDigestHex(""));
}

TEST(IsoLocalTime, WritesTheOffsetFromUtc) {
  std::tm t{};
  t.tm_year = 2001 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 14;
  t.tm_min = 5;
  t.tm_sec = 9;
  struct Case {
    long offset;
    const char* text;
  } cases[] = {
      {3600, "2001-03-07T14:05:09+01:00"},
      {0, "2001-03-07T14:05:09+00:00"},
      {-12600, "2001-03-07T14:05:09-03:30"},
      {20700, "2001-03-07T14:05:09+05:45"},
  };
  for (const Case& c : cases) {
    t.tm_gmtoff = c.offset;
    EXPECT_EQ(trail::IsoLocalTime(t), c.text);
  }
}

TEST(IsoLocalNow, HasTheShapeOfALocalTime) {
  const std::string now = trail::IsoLocalNow();
  ASSERT_EQ(now.size(), 25u) << now;
  EXPECT_EQ(now[10], 'T');
  EXPECT_TRUE(now[19] == '+' || now[19] == '-') << now;
}

}  // namespace
