// A record written out from the values it holds, for the record a short
// capture was analysed from: the values it brought and those it took
// from the sample before.
#include <charconv>
#include <cstring>

#include "rawdata/record_scan.h"

namespace rawdata {
namespace {

// The shortest text of `value` that reads back to it; nullopt when the
// scanner would not give it back exactly.
std::optional<std::string> ValueText(float value) {
  char text[48];
  for (const int digits : {-1, 9}) {
    const auto [end, ec] = digits < 0 ? std::to_chars(text, text + sizeof text, value)
                                      : std::to_chars(text, text + sizeof text, value,
                                                      std::chars_format::general, digits);
    if (ec != std::errc()) continue;
    const std::string field(text, end);
    state::RawRecord back{};
    if (ScanRecord(field, back).Values == 1 && std::memcmp(&back[1], &value, sizeof value) == 0)
      return field;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RecordText(const state::RawRecord& MsRaw) {
  std::string out(1, static_cast<char>(state::kStx));
  for (int n = 1; n <= state::kRecordValues; ++n) {
    const std::optional<std::string> field = ValueText(MsRaw[static_cast<std::size_t>(n)]);
    if (!field) return std::nullopt;
    out += *field;
    out += "\r\n";
  }
  return out;
}

}  // namespace rawdata
