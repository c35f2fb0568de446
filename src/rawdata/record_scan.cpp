// Record scanning: the fields after the start character become MsRaw(1..338).
#include "rawdata/record_scan.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "console/text_rules.h"

namespace rawdata {

namespace {

bool IsDelimiter(int c) { return c == ';' || c == '\r' || c == '\n'; }

// The end-of-input test consumes a CTRL-Z, so once it has said "end" it is
// not asked again: a source need not remember that it has ended.
class Input {
 public:
  explicit Input(CharSource& source) : source_(source) {}
  bool AtEnd() {
    if (!ended_) ended_ = source_.AtEnd();
    return ended_;
  }
  int Take() { return source_.Take(); }

 private:
  CharSource& source_;
  bool ended_ = false;
};

// A field's value, rounded to single precision; false (and 0) for a value
// beyond the float range.
bool FieldValue(std::string_view field, float& value) {
  const double number = console::TextToNumber(field);
  // Converting a double beyond the float range to float is undefined, so
  // test first; the negated test also catches infinities (and NaN).
  if (!(std::fabs(number) <= static_cast<double>(FLT_MAX))) {
    value = 0.0f;
    return false;
  }
  value = static_cast<float>(number);  // rounded to single precision where stored
  return true;
}

}  // namespace

ScanResult ScanRecord(CharSource& source, state::RawRecord& MsRaw) {
  ScanResult result;
  Input input(source);
  std::string field;
  field.reserve(32);
  // Nothing follows the start character at all: no value.
  if (input.AtEnd()) return result;
  while (true) {
    int c = input.Take();
    field.clear();
    while (!IsDelimiter(c)) {
      field.push_back(static_cast<char>(c));
      if (input.AtEnd()) break;  // a field cut off by the end still counts
      c = input.Take();
    }
    if (!field.empty()) {
      ++result.Values;
      float value = 0.0f;
      if (!FieldValue(field, value) && result.OverflowAt == 0) {
        result.OverflowAt = result.Values;
      }
      MsRaw[result.Values] = value;
    }
    if (result.Values == state::kRecordValues) return result;
    if (input.AtEnd()) return result;
  }
}

}  // namespace rawdata
