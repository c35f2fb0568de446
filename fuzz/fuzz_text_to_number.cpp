// TextToNumber over arbitrary bytes: never a crash, never a NaN or minus
// zero; a text that does not begin (after blanks) with a sign, digit, "."
// or "&" gives 0; what follows the number does not change it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzzing/check.h"
#include "text/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const double value = text::TextToNumber(text);
  fuzzing::Check(!std::isnan(value), "TextToNumber gave NaN");
  fuzzing::Check(!(value == 0 && std::signbit(value)), "TextToNumber gave minus zero");

  std::size_t i = 0;
  while (i < text.size() &&
         (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) {
    ++i;
  }
  const bool may_start = i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == '.' ||
                                             text[i] == '&' || (text[i] >= '0' && text[i] <= '9'));
  if (!may_start) fuzzing::Check(value == 0, "a text without a number gave a value");

  // Reading stops at a character that cannot continue a number, so what
  // follows it is ignored: "Z" continues no number, in any base.
  const std::string extended = std::string(text) + "Z1";
  const double again = text::TextToNumber(extended);
  fuzzing::Check(again == value, "a character after the number changed it", extended);
  return 0;
}
