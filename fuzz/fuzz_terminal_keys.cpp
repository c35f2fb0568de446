// The terminal's key decoding: the bytes as the terminal would send them,
// decoded with the key sequences of an xterm-like entry, whole and in reads
// of varying length; the keys then queued in the bounded key queue with
// takes in between. Also the two mappings with a key code and a name made
// from the bytes.
#include <curses.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "fuzzing/check.h"
#include "terminal_keys.h"

namespace {

using fuzzing::Check;
using platform::KeyDecoder;
using platform::PendingKeys;

// As an xterm entry binds them, with a pair where one is the other's prefix.
const std::vector<platform::KeySequence>& Sequences() {
  static const std::vector<platform::KeySequence> kSequences = {
      {"\x1bOA", KEY_UP, "kcuu1"},      {"\x1bOB", KEY_DOWN, "kcud1"},
      {"\x1bOC", KEY_RIGHT, "kcuf1"},   {"\x1bOD", KEY_LEFT, "kcub1"},
      {"\x1bOH", KEY_HOME, "khome"},    {"\x1bOF", KEY_END, "kend"},
      {"\x1bOP", KEY_F(1), "kf1"},      {"\x1b[24~", KEY_F(12), "kf12"},
      {"\x1b[1;2P", KEY_F(13), "kf13"}, {"\x1b[2~", KEY_IC, "kich1"},
      {"\x1b[3~", KEY_DC, "kdch1"},     {"\x1b[5~", KEY_PPAGE, "kpp"},
      {"\x1b[6~", KEY_NPAGE, "knp"},    {"\x1b[Z", KEY_BTAB, "kcbt"},
      {"\x1b[1;5D", 600, "kLFT5"},      {"\x1b[1;3A", 601, "kUP3"},
      {"\x1b[M", KEY_MOUSE, "kmous"},   {"\x1b[1;5", 602, "kxx"},
      {"\x1bOE", KEY_B2, "kb2"},
  };
  return kSequences;
}

bool ValidKey(const console::Key& key) {
  return key.size() == 1 || (key.size() == 2 && key[0] == '\0' && key[1] != '\0');
}

std::vector<console::Key> Decode(std::string_view bytes, std::size_t read_length) {
  KeyDecoder decoder(Sequences());
  std::vector<console::Key> keys;
  const KeyDecoder::Sink sink = [&](console::Key k) { keys.push_back(std::move(k)); };
  for (std::size_t at = 0; at < bytes.size(); at += read_length)
    decoder.Feed(bytes.substr(at, read_length), sink);
  decoder.Flush(sink);
  Check(!decoder.AwaitsSequence(), "bytes held after the flush");
  return keys;
}

// The queue against a plain model: bounded, oldest first, one bell per
// overflow until it is empty again.
void CheckQueue(const std::vector<console::Key>& keys, std::string_view bytes) {
  PendingKeys queue;
  std::deque<console::Key> model;
  bool overflowed = false;
  // Many keys per take, so that the bound is reached.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (int copy = 0; copy < 64; ++copy) {
      const PendingKeys::Added added = queue.Add(keys[i]);
      if (model.size() < PendingKeys::kCapacity) {
        Check(added == PendingKeys::Added::Kept, "a key lost while there was room");
        model.push_back(keys[i]);
      } else {
        Check(
            added == (overflowed ? PendingKeys::Added::Dropped : PendingKeys::Added::DroppedFirst),
            "one bell per overflow");
        overflowed = true;
      }
    }
    const std::size_t takes = i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 1;
    for (std::size_t t = 0; t < takes && !model.empty(); ++t) {
      Check(queue.Take() == model.front(), "keys out of order");
      model.pop_front();
      if (model.empty()) overflowed = false;
    }
    Check(queue.Size() == model.size() && queue.Size() <= PendingKeys::kCapacity, "queue size");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::vector<console::Key> whole = Decode(bytes, bytes.size() + 1);
  Check(whole.size() <= bytes.size(), "more keys than bytes");
  bool plain = true;  // printable ASCII only: one key per byte, the byte itself
  for (char c : bytes) plain &= c >= 32 && c < 127;
  if (plain) Check(whole.size() == bytes.size(), "a plain byte lost");
  for (std::size_t i = 0; i < whole.size(); ++i) {
    Check(ValidKey(whole[i]), "not a program key");
    if (plain) Check(whole[i][0] == bytes[i], "a plain byte changed");
  }
  // However the terminal's reads cut the bytes, the keys are the same.
  for (std::size_t read_length : {1, 2, 3, 7}) {
    if (read_length >= bytes.size()) break;
    Check(Decode(bytes, read_length) == whole, "keys depend on where a read ends");
  }
  CheckQueue(whole, bytes);

  // The mappings on their own, with a code and a name from the bytes.
  if (size >= 4) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | data[i];
    if (auto key = platform::MapTypedChar(static_cast<char32_t>(value)))
      Check(key->size() == 1, "a typed character gives one character");
    const int code = KEY_MIN + static_cast<int>(value % 1024);
    if (auto key = platform::MapCursesKey(code, bytes.substr(4)))
      Check(ValidKey(*key), "a key code gives no program key");
  }
  return 0;
}
