#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
}  // namespace

std::optional<std::string> AnswerItem(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  if (i == line.size()) return std::string();

  if (line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    for (std::size_t j = close + 1; j < line.size(); ++j) {
      if (!IsBlank(line[j])) return std::nullopt;
    }
    return std::string(line.substr(i + 1, close - i - 1));
  }

  // A comma would start a second item, and the answer holds only one.
  if (line.find(',', i) != std::string_view::npos) return std::nullopt;
  std::string_view item = line.substr(i);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  return std::string(item);
}

}  // namespace console
