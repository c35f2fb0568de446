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

#include "console/text_rules.h"
#include "decimal.h"

namespace console {
namespace {

using decimal::Decimal;

// Where a field stands in the template: [begin, end).
struct Span {
  std::size_t begin = std::string_view::npos;
  std::size_t end = std::string_view::npos;
  bool Found() const { return begin != std::string_view::npos; }
};

struct NumericField {
  Span span;
  int p = 0;  // "#" before the point
  int d = 0;  // "#" after it
  bool point = false;
};

// The first numeric field at or after `from`: a run of "#" with at most one
// "." inside or at its end, or a "." directly followed by "#".
NumericField FindNumericField(std::string_view tmpl, std::size_t from) {
  NumericField field;
  for (std::size_t i = from; i < tmpl.size(); ++i) {
    const bool starts =
        tmpl[i] == '#' || (tmpl[i] == '.' && i + 1 < tmpl.size() && tmpl[i + 1] == '#');
    if (!starts) continue;
    field.span.begin = i;
    std::size_t j = i;
    for (; j < tmpl.size(); ++j) {
      if (tmpl[j] == '#') {
        ++(field.point ? field.d : field.p);
      } else if (tmpl[j] == '.' && !field.point) {
        field.point = true;
      } else {
        break;
      }
    }
    field.span.end = j;
    return field;
  }
  return field;
}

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

// The field's exponent form after the "%": p - 1 digits before the point
// (at least one digit in all), the freed position holding the sign.
std::string ExponentForm(const Decimal& expansion, bool negative, const NumericField& field) {
  int before = field.p > 1 ? field.p - 1 : 0;
  if (before + field.d == 0) before = 1;
  const int significant = before + field.d;
  Decimal mantissa = decimal::RoundSignificant(expansion, significant);
  const int power = mantissa.exponent + static_cast<int>(mantissa.digits.size()) - 1;
  mantissa.digits.resize(static_cast<std::size_t>(significant), '0');

  std::string text(1, negative ? '-' : ' ');
  text.append(mantissa.digits, 0, static_cast<std::size_t>(before));
  if (field.point) {
    text += '.';
    text.append(mantissa.digits, static_cast<std::size_t>(before));
  }
  const int x = power - (before - 1);
  text += 'E';
  text += x < 0 ? '-' : '+';
  text += decimal::ExponentDigits(x);
  return text;
}

std::string FillNumericField(double value, const NumericField& field) {
  if (!std::isfinite(value)) return '%' + NumberText(value);
  const bool negative = value < 0;
  const Decimal expansion = decimal::Expansion16(std::fabs(value));
  const Decimal rounded = decimal::RoundAtPlace(expansion, -field.d);

  std::string integer;  // integer digits of the rounded magnitude
  const int n = static_cast<int>(rounded.digits.size());
  const int e = rounded.exponent;
  if (n > 0 && n + e > 0) {
    if (e >= 0) {
      integer = rounded.digits;
      integer.append(static_cast<std::size_t>(e), '0');
    } else {
      integer.assign(rounded.digits, 0, static_cast<std::size_t>(n + e));
    }
  }
  std::string fraction;
  for (int place = -1; place >= -field.d; --place) fraction += decimal::DigitAt(rounded, place);

  const int needed = static_cast<int>(integer.size()) + (negative ? 1 : 0);
  std::string text;
  if (needed > field.p + 4) {
    return '%' + ExponentForm(expansion, negative, field);
  }
  if (needed > field.p) {
    text += '%';
  } else {
    if (integer.empty() && needed < field.p) integer.push_back('0');  // a free position
    const int used = static_cast<int>(integer.size()) + (negative ? 1 : 0);
    text.append(static_cast<std::size_t>(field.p - used), ' ');
  }
  if (negative) text += '-';
  text += integer;
  if (field.point) text += '.' + fraction;
  return text;
}

std::string FillTextField(std::string_view text, const Span& span) {
  const std::size_t width = span.end - span.begin;
  std::string result(text.substr(0, width));
  result.resize(width, ' ');
  return result;
}

}  // namespace

std::string FormatTemplate(std::string_view tmpl, double value) {
  const NumericField field = FindNumericField(tmpl, 0);
  if (!field.span.Found()) return std::string(tmpl) + NumberText(value);
  const NumericField next = FindNumericField(tmpl, field.span.end);
  const std::size_t stop = next.span.Found() ? next.span.begin : tmpl.size();
  std::string result(tmpl.substr(0, field.span.begin));
  result += FillNumericField(value, field);
  result += tmpl.substr(field.span.end, stop - field.span.end);
  return result;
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

}  // namespace console
