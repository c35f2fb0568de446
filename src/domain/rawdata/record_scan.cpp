// Record scanning: the fields after the start character become MsRaw(1..338).
//
// Fields are gathered in a fixed buffer (no value needs more than a few
// dozen characters) and converted where they stand: no string is built per
// field, and a field or record without end is refused at its bound.
#include "rawdata/record_scan.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "text/text_rules.h"

namespace rawdata {

namespace {

constexpr std::array<bool, 256> kDelimiters = [] {
  std::array<bool, 256> table{};
  table[';'] = table['\r'] = table['\n'] = true;
  return table;
}();

bool IsDelimiter(char c) { return kDelimiters[static_cast<unsigned char>(c)]; }

// Halfway between FLT_MAX and the next power of two: a double from here up
// rounds to infinity in single precision (the tie goes to the even
// neighbour, which is the infinity); anything below rounds to a float.
constexpr double kFloatOverflow = 0x1.ffffffp127;

constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The numbers the instrument writes (blanks, an optional sign, digits with
// at most one point, blanks; at most 15 digits) from p on: the digits and
// the power of ten are both exact doubles, so one division gives the
// correctly rounded value, the same as TextToNumber. Returns where the
// number and its blanks end, or nullptr when the text at p has any other
// form (it then goes to TextToNumber itself).
const char* ReadPlainNumber(const char* p, const char* const end, double& number) {
  auto blanks = [&] {
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
  };
  auto digit = [&] { return p != end && static_cast<unsigned char>(*p - '0') < 10; };
  blanks();
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
    blanks();
  }
  std::uint64_t digits = 0;
  int count = 0;
  for (; digit(); ++p, ++count) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
  int scale = 0;
  if (p != end && *p == '.') {
    ++p;
    for (; digit(); ++p, ++scale) digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  blanks();
  if (count + scale == 0 || count + scale > 15) return nullptr;
  // A whole number (most counts) needs no division.
  const double magnitude =
      scale == 0 ? static_cast<double>(digits)
                 : static_cast<double>(digits) / kPowersOfTen[static_cast<std::size_t>(scale)];
  number = negative && digits != 0 ? -magnitude : magnitude;  // never a minus zero
  return p;
}

// A field's number, by the quick road where its form allows.
double FieldNumber(std::string_view field) {
  double number = 0;
  const char* const end = field.data() + field.size();
  if (ReadPlainNumber(field.data(), end, number) == end) return number;
  return text::TextToNumber(field);
}

// A field's number rounded to single precision; false (and 0) when it
// rounds beyond the float range.
bool FieldValue(double number, float& value) {
  const double magnitude = std::fabs(number);
  // The negated test also catches infinities (and NaN).
  if (!(magnitude < kFloatOverflow)) {
    value = 0.0f;
    return false;
  }
  // Between FLT_MAX and the halfway point the nearest float is FLT_MAX; the
  // conversion itself is only defined within the float range.
  if (magnitude > static_cast<double>(FLT_MAX))
    value = number < 0 ? -FLT_MAX : FLT_MAX;
  else
    value = static_cast<float>(number);
  return true;
}

bool IsCount(int position) {
  return position >= state::kFirstCountValue && position <= state::kLastCountValue;
}

// The scan's state between characters: the field so far and the result.
class Scanner {
 public:
  explicit Scanner(state::RawRecord& raw) : raw_(raw) {}

  // One character of the input; false once the scan is over.
  bool Feed(char c) {
    if (++bytes_ > kMaxRecordBytes) return Stop(Refusal::RecordTooLong);
    if (IsDelimiter(c)) return EndField();
    if (length_ == kMaxFieldLength) return Stop(Refusal::FieldTooLong);
    field_[static_cast<std::size_t>(length_++)] = c;
    return true;
  }

  // The input has ended: a field cut off by the end still counts.
  ScanResult End() {
    EndField();
    return result_;
  }

  // A whole non-empty field's number as the next value; false once the
  // record is complete.
  bool Value(double number) {
    const int n = ++result_.Values;
    float value = 0.0f;
    if (!FieldValue(number, value)) {
      Refuse(Refusal::OutOfRange, n);
    } else if (value < 0.0f && IsCount(n)) {
      Refuse(Refusal::NegativeCount, n);
    }
    raw_[static_cast<std::size_t>(n)] = value;
    return n != state::kRecordValues;
  }

  // A field of at most 15 bare digits as the next value: such a number is
  // exact in double, never negative and far within the float range, so it
  // needs none of Value's tests.
  bool Whole(std::uint64_t digits) {
    const int n = ++result_.Values;
    raw_[static_cast<std::size_t>(n)] = static_cast<float>(static_cast<double>(digits));
    return n != state::kRecordValues;
  }

  // Ends the scan with a refusal at the value being read.
  bool Stop(Refusal why) {
    Refuse(why, result_.Values + 1);
    return false;
  }

  const ScanResult& Result() const { return result_; }

 private:
  void Refuse(Refusal why, int position) {
    if (result_.Refused != Refusal::None) return;  // the first one is reported
    result_.Refused = why;
    result_.RefusedAt = position;
  }

  bool EndField() {
    if (length_ == 0) return true;  // an empty field carries no value
    const std::size_t length = static_cast<std::size_t>(length_);
    length_ = 0;
    return Value(FieldNumber(std::string_view(field_.data(), length)));
  }

  state::RawRecord& raw_;
  ScanResult result_;
  std::array<char, kMaxFieldLength> field_;
  int length_ = 0;
  std::size_t bytes_ = 0;
};

}  // namespace

ScanResult ScanRecord(CharSource& source, state::RawRecord& MsRaw) {
  Scanner scanner(MsRaw);
  // The end-of-input test consumes a CTRL-Z, so once it has said "end" it
  // is not asked again.
  while (!source.AtEnd()) {
    if (!scanner.Feed(static_cast<char>(source.Take()))) return scanner.Result();
  }
  return scanner.End();
}

ScanResult ScanRecord(std::string_view bytes, state::RawRecord& MsRaw) {
  // Fields are taken where they stand; the outcome is the one of the
  // character by character road above, bounds included.
  bytes = bytes.substr(0, bytes.find(static_cast<char>(state::kCtrlZ)));
  const bool beyond_bound = bytes.size() > kMaxRecordBytes;
  const std::string_view in = bytes.substr(0, kMaxRecordBytes);
  Scanner scanner(MsRaw);
  const char* const first = in.data();
  const char* const last = first + in.size();
  const char* p = first;
  while (p != last) {
    if (IsDelimiter(*p)) {
      ++p;
      continue;
    }
    // Most fields are digits alone (the counts), after the sign blank when
    // there is one: read them at once. The same number as ReadPlainNumber
    // gives, which takes every other form.
    const char* q = p;
    while (q != last && *q == ' ') ++q;
    const char* const first_digit = q;
    std::uint64_t digits = 0;
    for (; q != last && static_cast<unsigned char>(*q - '0') < 10; ++q) {
      digits = digits * 10 + static_cast<std::uint64_t>(*q - '0');
    }
    if (q != first_digit && q - first_digit <= 15 && q - p <= kMaxFieldLength &&
        (q != last ? IsDelimiter(*q) : !beyond_bound)) {
      if (!scanner.Whole(digits)) return scanner.Result();
      p = q == last ? q : q + 1;
      continue;
    }
    // The usual field is read in one pass; any other is found whole first.
    double number = 0;
    const char* end = ReadPlainNumber(p, last, number);
    if (end == nullptr || (end != last && !IsDelimiter(*end)) || end - p > kMaxFieldLength) {
      end = p + 1;
      while (end != last && !IsDelimiter(*end)) ++end;
      if (end - p > kMaxFieldLength) {
        scanner.Stop(Refusal::FieldTooLong);
        return scanner.Result();
      }
      number = text::TextToNumber(std::string_view(p, static_cast<std::size_t>(end - p)));
    }
    if (end == last && beyond_bound) break;
    if (!scanner.Value(number)) return scanner.Result();
    p = end == last ? end : end + 1;
  }
  if (beyond_bound) scanner.Stop(Refusal::RecordTooLong);
  return scanner.Result();
}

std::string RefusalReason(const ScanResult& scan) {
  const std::string value = "value " + std::to_string(scan.RefusedAt) + " of the record ";
  switch (scan.Refused) {
    case Refusal::OutOfRange:
      return value + "is out of range";
    case Refusal::NegativeCount:
      return value + "is a negative particle count";
    case Refusal::FieldTooLong:
      return value + "is longer than " + std::to_string(kMaxFieldLength) + " characters";
    case Refusal::RecordTooLong:
      return "the record exceeds " + std::to_string(kMaxRecordBytes) + " characters at value " +
             std::to_string(scan.RefusedAt);
    case Refusal::None:
      break;
  }
  return "the record is in order";
}

}  // namespace rawdata
