// The terminal's bytes to program keys, and the bounded queue of keys that
// wait for the program.
#include <curses.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "terminal_keys.h"

namespace {

using platform::KeyDecoder;
using platform::PendingKeys;

std::string Scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

// A few sequences as an xterm-like terminfo entry has them, one a prefix of
// another ("\x1bO" stands for such a pair).
std::vector<platform::KeySequence> Sequences() {
  return {
      {"\x1bOA", KEY_UP, "kcuu1"},  {"\x1bOP", KEY_F(1), "kf1"},
      {"\x1b[3~", KEY_DC, "kdch1"}, {"\x1b[1;5D", 600, "kLFT5"},
      {"\x1bO", KEY_HOME, "khome"}, {"\x7f", KEY_BACKSPACE, "kbs"},  // not ESC: unused
      {"\x1b", KEY_END, "kend"},                                     // one byte: unused
  };
}

std::vector<std::string> Decode(const std::vector<std::string>& reads, bool flush = true) {
  KeyDecoder decoder(Sequences());
  std::vector<std::string> keys;
  const KeyDecoder::Sink sink = [&](console::Key k) { keys.push_back(k); };
  for (const std::string& r : reads) decoder.Feed(r, sink);
  if (flush) decoder.Flush(sink);
  return keys;
}

TEST(KeyDecoderTest, BytesToKeys) {
  using Keys = std::vector<std::string>;
  struct Case {
    const char* bytes;
    Keys keys;
  } cases[] = {
      {"ab\r\n", {"a", "b", "\r", "\r"}},
      {"\x7f\x08\x09", {"\b", "\b", "\t"}},
      {"\xC3\xA9\xCF\x86", {"\x82", "\xED"}},  // é φ
      {"\xE2\x82\xAC", {}},                    // a character the code page lacks
      {"\x1bOA", {Scan(72)}},
      {"\x1bOP\x1b[3~\x1b[1;5D", {Scan(59), Scan(83), Scan(115)}},
      {"\x1bO", {Scan(71)}},                       // complete, though a longer one begins so
      {"\x1b", {"\x1b"}},                          // Esc alone, after the delay
      {"\x1bx", {"\x1b", "x"}},                    // Alt+x
      {"\x1b\x1bOA", {"\x1b", Scan(72)}},          // Esc, then a key
      {"\x1b[", {"\x1b", "["}},                    // cut short: Esc and the rest as typed
      {"\x1b[9~z", {"\x1b", "[", "9", "~", "z"}},  // a sequence no key has
      // No character of a UTF-8 terminal: stray, overlong, surrogate, beyond Unicode.
      {"\x80\xFF\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"
       "a",
       {"a"}},
      {"\xC3"
       "a",
       {"a"}},  // a character broken off by the next
  };
  for (const Case& c : cases) EXPECT_EQ(Decode({c.bytes}), c.keys) << c.bytes;
}

TEST(KeyDecoderTest, ReadsSplitAnywhereGiveTheSameKeys) {
  const std::string bytes = "a\x1bOA\xC3\xA9\x1b[1;5Dz\x1bx\r";
  const auto whole = Decode({bytes});
  ASSERT_EQ(whole.size(), 8u);
  for (std::size_t cut = 1; cut < bytes.size(); ++cut)
    EXPECT_EQ(Decode({bytes.substr(0, cut), bytes.substr(cut)}), whole) << cut;
}

TEST(KeyDecoderTest, WaitsForTheRestOfASequenceOnlyWhileOneIsBegun) {
  KeyDecoder decoder(Sequences());
  std::vector<std::string> keys;
  const KeyDecoder::Sink sink = [&](console::Key k) { keys.push_back(k); };
  decoder.Feed("x\x1b[1;", sink);
  EXPECT_TRUE(decoder.AwaitsSequence());
  EXPECT_EQ(keys, std::vector<std::string>{"x"});
  decoder.Feed("5D", sink);
  EXPECT_FALSE(decoder.AwaitsSequence());
  decoder.Feed("\x1b", sink);
  decoder.Reset();  // type-ahead dropped: the begun sequence goes too
  EXPECT_FALSE(decoder.AwaitsSequence());
  decoder.Feed("OA", sink);
  EXPECT_EQ(keys, (std::vector<std::string>{"x", Scan(115), "O", "A"}));
}

TEST(PendingKeysTest, HoldsAtMostItsCapacityAndBellsOncePerOverflow) {
  PendingKeys keys;
  for (std::size_t i = 0; i < PendingKeys::kCapacity; ++i)
    ASSERT_EQ(keys.Add(std::to_string(i)), PendingKeys::Added::Kept) << i;
  EXPECT_EQ(keys.Add("lost"), PendingKeys::Added::DroppedFirst);
  EXPECT_EQ(keys.Add("lost"), PendingKeys::Added::Dropped);
  EXPECT_EQ(keys.Size(), PendingKeys::kCapacity);

  // Room again, but the paste goes on: no second bell until the queue empties.
  EXPECT_EQ(keys.Take(), "0");
  EXPECT_EQ(keys.Add("late"), PendingKeys::Added::Kept);
  EXPECT_EQ(keys.Add("lost"), PendingKeys::Added::Dropped);

  // Oldest first, the kept late key last.
  for (std::size_t i = 1; i < PendingKeys::kCapacity; ++i)
    ASSERT_EQ(keys.Take(), std::to_string(i));
  EXPECT_EQ(keys.Take(), "late");
  EXPECT_EQ(keys.Take(), std::nullopt);

  // Emptied: the next overflow bells again; so it does after a discard.
  for (std::size_t i = 0; i < PendingKeys::kCapacity; ++i) keys.Add("k");
  EXPECT_EQ(keys.Add("lost"), PendingKeys::Added::DroppedFirst);
  keys.Clear();
  EXPECT_TRUE(keys.Empty());
  for (std::size_t i = 0; i < PendingKeys::kCapacity; ++i) keys.Add("k");
  EXPECT_EQ(keys.Add("lost"), PendingKeys::Added::DroppedFirst);
}

}  // namespace
