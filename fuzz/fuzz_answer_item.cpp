// The answer line: the item rule AnswerItem over the bytes as a line, and
// AskLine with the bytes typed as keys (a 0 byte and the next one make a
// key without a character), followed by ENTER. The line AskLine returns is
// worked out independently here: typing, backspace and the 255-character
// limit, then the item rule; a refused line shows "Redo from start".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "fuzzing/check.h"
#include "support/fakes.h"

namespace {

using fuzzing::Check;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// What the item rule promises about an item it accepts.
void CheckItem(std::string_view line) {
  const std::optional<std::string> item = console::AnswerItem(line);
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) {
      Check(item && *item == line.substr(i + 1), "open quote takes the rest", line);
      return;
    }
    bool blanks_after = true;
    for (std::size_t j = close + 1; j < line.size(); ++j) blanks_after &= IsBlank(line[j]);
    Check(blanks_after == item.has_value(), "characters after the closing quote", line);
    if (item) Check(*item == line.substr(i + 1, close - i - 1), "quoted item", line);
    return;
  }
  const bool comma = line.find(',', i) != std::string_view::npos;
  Check(comma != item.has_value(), "a comma refuses an unquoted answer", line);
  if (!item) return;
  std::string_view expected = line.substr(i);
  while (!expected.empty() && expected.back() == ' ') expected.remove_suffix(1);
  Check(*item == expected, "unquoted item", line);
}

// The answer line as the keys build it: the lines ENTER ends, in order.
struct Typed {
  std::optional<std::string> answer;  // the first line the item rule accepts
  bool refused = false;               // a line before it was refused
};

Typed TypeLines(const std::vector<console::Key>& keys) {
  Typed typed;
  std::string line;
  for (const console::Key& key : keys) {
    if (key.size() != 1) continue;  // a key without a character: ignored
    const auto c = static_cast<unsigned char>(key[0]);
    if (c == 13) {
      if (std::optional<std::string> item = console::AnswerItem(line)) {
        typed.answer = *item;
        return typed;
      }
      typed.refused = true;
      line.clear();
    } else if (c == 8) {
      if (!line.empty()) line.pop_back();
    } else if (c >= 32 && c != 127 && line.size() < 255) {
      line.push_back(static_cast<char>(c));
    }
  }
  return typed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckItem(bytes);

  // The keys: each byte one key, a 0 byte and the next one a key without
  // a character; then ENTER, and an empty line, which is always taken.
  std::vector<console::Key> keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\0') {
      keys.push_back(std::string(1, '\0') + (i + 1 < bytes.size() ? bytes[++i] : ';'));
    } else {
      keys.emplace_back(1, bytes[i]);
    }
  }
  keys.emplace_back("\r");
  keys.emplace_back("\r");
  support::TestConsole t;
  for (const console::Key& key : keys) {
    if (key.size() == 1) {
      t.keys.Type(key);
    } else {
      t.keys.TypeScan(static_cast<unsigned char>(key[1]));
    }
  }
  const Typed expected = TypeLines(keys);
  Check(expected.answer.has_value(), "the empty line is accepted");

  const std::string answer = t.con.AskLine("Answer", (size % 2) == 1);
  Check(answer == *expected.answer, "AskLine's answer differs from the typed line", answer);
  if (expected.refused) {
    Check(t.Rows(1, 25).find("Redo from start") != std::string::npos,
          "a refused line without \"Redo from start\"");
  }
  return 0;
}
