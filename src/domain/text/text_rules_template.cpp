// Formatted output of a number or a text by a template.
//
// For a number only numeric fields count (a text field is literal), for a
// text only text fields. The first field takes the value; the literal text
// after it is written up to the end of the template or up to a second
// field, where output stops. A template without a field is written as it
// stands, followed by the value (its number text, or the text), so that the
// value is never lost. A negative value's "-" takes one of the field's
// positions (even when the value rounds to 0: "-0.00"). An overflow by at
// most 4 positions shows "%" and the number in full; a larger one "%" and
// the exponent form, whose exponent has three digits when it needs them. A
// value that is not finite shows "%" and its number text ("% INF").
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "decimal.h"
#include "text/text_rules.h"

namespace text {
namespace {

using decimal::Decimal;

// Where a field stands in the template: [begin, end).
struct Span {
  std::size_t begin = std::string_view::npos;
  std::size_t end = std::string_view::npos;
  bool Found() const { return begin != std::string_view::npos; }
};

struct NumericField {
  int p = 0;  // "#" before the point
  int d = 0;  // "#" after it
  bool point = false;
};

// The first text field at or after `from`: a backslash, blanks, a backslash.
Span FindTextField(std::string_view tmpl, std::size_t from) {
  for (std::size_t i = from; i < tmpl.size(); ++i) {
    if (tmpl[i] != '\\') continue;
    std::size_t j = i + 1;
    while (j < tmpl.size() && tmpl[j] == ' ') ++j;
    if (j < tmpl.size() && tmpl[j] == '\\') return Span{i, j + 1};
  }
  return Span{};
}

// Writes into room made beforehand (NumberTemplate::Room).
class Cursor {
 public:
  explicit Cursor(char* at) : at_(at) {}
  void Put(char c) { *at_++ = c; }
  // Through a local pointer: a store through at_ could change at_ itself,
  // which would make the compiler reload it after every character.
  void Put(std::string_view text) {
    char* at = at_;
    for (char c : text) *at++ = c;
    at_ = at;
  }
  void Fill(int count, char c) {
    char* at = at_;
    for (; count > 0; --count) *at++ = c;
    at_ = at;
  }
  char* At() const { return at_; }

 private:
  char* at_;
};

// A numeric field's content worked out: the digits to show and how.
struct FieldContent {
  enum class Form { Fits, InFull, Exponent } form = Form::Fits;
  bool negative = false;
  // The digits shown: the value rounded at the field's last decimal, or
  // the exponent form's mantissa. Turned into characters only when written.
  Decimal shown;
  int count = 0;  // digits of shown.significand
  int integer_digits = 0;
  bool zero_before_point = false;
  int before = 0;  // exponent form: digits before the point, and its exponent
  int power = 0;
};

FieldContent Content(double value, const NumericField& field) {
  FieldContent c;
  c.negative = value < 0;
  const double magnitude = std::fabs(value);
  // A whole number (the classes and populations) is its own expansion,
  // and rounding at a decimal place leaves it as it is.
  Decimal expansion;
  bool expanded = true;
  if (std::uint64_t whole = 0; decimal::WholeBelow(magnitude, 1e16, whole)) {
    expansion = Decimal{whole, 0};
    c.shown = expansion;
  } else if (std::uint64_t units = 0; decimal::QuickRoundAtPlace(magnitude, field.d, units)) {
    c.shown = Decimal{units, -field.d};  // the expansion only if the exponent form needs it
    expanded = false;
  } else {
    expansion = decimal::Expansion16(magnitude);
    c.shown = decimal::RoundAtPlace(expansion, -field.d);
  }
  c.count = decimal::DigitCount(c.shown.significand);
  c.integer_digits = c.count + c.shown.exponent > 0 ? c.count + c.shown.exponent : 0;

  const int needed = c.integer_digits + (c.negative ? 1 : 0);
  if (needed <= field.p) {
    c.zero_before_point = c.integer_digits == 0 && needed < field.p;  // a free position
  } else if (needed <= field.p + 4) {
    c.form = FieldContent::Form::InFull;
  } else {
    // p - 1 digits before the point (at least one digit in all), the freed
    // position holding the sign.
    c.form = FieldContent::Form::Exponent;
    if (!expanded) expansion = decimal::Expansion16(magnitude);
    c.before = field.p > 1 ? field.p - 1 : 0;
    if (c.before + field.d == 0) c.before = 1;
    c.shown = decimal::RoundSignificant(expansion, c.before + field.d);
    c.count = decimal::DigitCount(c.shown.significand);
    const int first = c.shown.exponent + c.count - 1;
    c.power = first - (c.before - 1);
  }
  return c;
}

// "%", then the sign position, the mantissa's digits (then zeros) and "E".
void WriteExponentForm(const FieldContent& c, const NumericField& field, Cursor& out) {
  const decimal::Digits all(c.shown.significand);
  const std::string_view digits = all.View();
  auto digit = [&digits](int i) {
    return static_cast<std::size_t>(i) < digits.size() ? digits[static_cast<std::size_t>(i)] : '0';
  };
  out.Put('%');
  out.Put(c.negative ? '-' : ' ');
  for (int i = 0; i < c.before; ++i) out.Put(digit(i));
  if (field.point) {
    out.Put('.');
    for (int i = c.before; i < c.before + field.d; ++i) out.Put(digit(i));
  }
  out.Put('E');
  out.Put(c.power < 0 ? '-' : '+');
  out.Put(decimal::ExponentDigits(c.power));
}

void WriteField(const FieldContent& c, const NumericField& field, Cursor& out) {
  if (c.form == FieldContent::Form::Exponent) {
    WriteExponentForm(c, field, out);
    return;
  }
  if (c.form == FieldContent::Form::InFull) {
    out.Put('%');
  } else {
    const int used = c.integer_digits + (c.negative ? 1 : 0) + (c.zero_before_point ? 1 : 0);
    out.Fill(field.p - used, ' ');
  }
  if (c.negative) out.Put('-');
  if (c.zero_before_point) out.Put('0');
  // The integer digits: the first n + e digits, then e zeros when e > 0.
  const decimal::Digits all(c.shown.significand);
  const std::string_view digits = all.View();
  const int e = c.shown.exponent;
  if (e >= 0) {
    out.Put(digits);
    out.Fill(e, '0');
  } else {
    out.Put(digits.substr(0, static_cast<std::size_t>(c.integer_digits)));
  }
  if (!field.point) return;
  out.Put('.');
  // The decimals: digit i of n stands at 10^(e + n - 1 - i).
  const long long n = static_cast<long long>(digits.size());
  for (long long place = -1; place >= -field.d; --place) {
    const long long index = n - 1 - (place - e);
    out.Put(index >= 0 && index < n ? digits[static_cast<std::size_t>(index)] : '0');
  }
}

std::string FillTextField(std::string_view text, const Span& span) {
  const std::size_t width = span.end - span.begin;
  std::string result(text.substr(0, width));
  result.resize(width, ' ');
  return result;
}

}  // namespace

namespace {

// A field whose content fits, written from its last position back to its
// first over the template's own characters: the decimals, the point, the
// integer digits, the zero and the sign, then blanks. `last` is one past
// the field. Only for fields of at most 18 digit positions, where the
// shown value in units of the last decimal fits in 64 bits.
void WriteFittingField(const FieldContent& c, const NumericField& field, char* first, char* last) {
  // The shown digits' exponent is never below the last decimal's.
  std::uint64_t units = c.shown.significand *
                        decimal::kPowersOfTen[static_cast<std::size_t>(c.shown.exponent + field.d)];
  char* at = last;
  if (field.point) {
    for (int i = 0; i < field.d; ++i) {
      *--at = static_cast<char>('0' + units % 10);
      units /= 10;
    }
    *--at = '.';
  }
  for (; units != 0; units /= 10) *--at = static_cast<char>('0' + units % 10);
  if (c.zero_before_point) *--at = '0';
  if (c.negative) *--at = '-';
  while (at != first) *--at = ' ';
}

}  // namespace

char* NumberTemplate::Write(double value, char* at) const {
  Cursor out(at);
  if (begin_ == std::string_view::npos) {
    out.Put(text_);
    out.Put(NumberText(value));
    return out.At();
  }
  const std::string_view before = text_.substr(0, begin_);
  const std::string_view after = text_.substr(end_, stop_ - end_);
  if (!std::isfinite(value)) {
    out.Put(before);
    out.Put('%');
    out.Put(NumberText(value));
    out.Put(after);
    return out.At();
  }
  const NumericField field{integers_, decimals_, point_};
  const FieldContent content = Content(value, field);
  if (content.form == FieldContent::Form::Fits && integers_ + decimals_ <= 18) {
    // The content takes the field's own width: the template as it stands
    // up to where output stops, with the field written over.
    for (std::size_t i = 0; i < stop_; ++i) at[i] = text_[i];
    WriteFittingField(content, field, at + begin_, at + end_);
    return at + stop_;
  }
  out.Put(before);
  WriteField(content, field, out);
  out.Put(after);
  return out.At();
}

std::string NumberTemplate::Format(double value) const {
  // Written on the stack first, so that the text is allocated (if at all:
  // most fit in a string itself) at its own length.
  char local[160];
  if (Room() <= sizeof local) return std::string(local, Write(value, local));
  std::string result(Room(), ' ');
  result.resize(static_cast<std::size_t>(Write(value, result.data()) - result.data()));
  return result;
}

std::string FormatTemplate(std::string_view tmpl, double value) {
  return NumberTemplate(tmpl).Format(value);
}

std::string FormatTemplate(std::string_view tmpl, std::string_view text) {
  const Span field = FindTextField(tmpl, 0);
  if (!field.Found()) return std::string(tmpl) + std::string(text);
  const Span next = FindTextField(tmpl, field.end);
  const std::size_t stop = next.Found() ? next.begin : tmpl.size();
  std::string result(tmpl.substr(0, field.begin));
  result += FillTextField(text, field);
  result += tmpl.substr(field.end, stop - field.end);
  return result;
}

}  // namespace text
