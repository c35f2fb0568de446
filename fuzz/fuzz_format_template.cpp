// FormatTemplate with arbitrary templates and values. The input is a mode
// byte, the value and a line end, then the template:
//   'N' <number text> '\n' <template>   the value is TextToNumber of the text
//   'B' <8 bytes> <template>            the value is those bits as a double
//   'T' <text> '\n' <template>          a text value
// (any other mode byte counts as its value modulo 3). No crash; the literal
// text around the field stands as in the template; a numeric field that
// does not overflow is exactly as wide as in the template and reads back
// as the value rounded at its last decimal; a text field keeps its width.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzzing/check.h"
#include "text/text_rules.h"

namespace {

using fuzzing::Check;

// The field as the template rule words it, found afresh here.
struct Field {
  std::size_t begin = std::string_view::npos;
  std::size_t end = 0;
  int p = 0;
  int d = 0;
  bool point = false;
};

Field NumericField(std::string_view t, std::size_t from) {
  Field f;
  for (std::size_t i = from; i < t.size(); ++i) {
    if (t[i] == '#' || (t[i] == '.' && i + 1 < t.size() && t[i + 1] == '#')) {
      f.begin = i;
      std::size_t j = i;
      while (j < t.size() && (t[j] == '#' || (t[j] == '.' && !f.point))) {
        if (t[j] == '.') {
          f.point = true;
        } else {
          ++(f.point ? f.d : f.p);
        }
        ++j;
      }
      f.end = j;
      return f;
    }
  }
  return f;
}

Field TextField(std::string_view t, std::size_t from) {
  Field f;
  for (std::size_t i = from; i < t.size(); ++i) {
    if (t[i] != '\\') continue;
    std::size_t j = i + 1;
    while (j < t.size() && t[j] == ' ') ++j;
    if (j < t.size() && t[j] == '\\') {
      f.begin = i;
      f.end = j + 1;
      return f;
    }
  }
  return f;
}

// The layout around the field: the literal text before it, and after it up
// to a second field (where output stops) or the end.
void CheckFrame(std::string_view tmpl, const std::string& out, const Field& f, std::size_t stop) {
  Check(out.compare(0, f.begin, tmpl, 0, f.begin) == 0, "text before the field changed", out);
  const std::string_view after = tmpl.substr(f.end, stop - f.end);
  Check(out.size() >= f.begin + after.size() &&
            std::string_view(out).substr(out.size() - after.size()) == after,
        "text after the field changed", out);
}

void CheckNumber(std::string_view tmpl, double value) {
  const std::string out = text::FormatTemplate(tmpl, value);
  const Field f = NumericField(tmpl, 0);
  if (f.begin == std::string_view::npos) {
    Check(out == std::string(tmpl) + text::NumberText(value), "template without a field", out);
    return;
  }
  const Field next = NumericField(tmpl, f.end);
  const std::size_t stop = next.begin == std::string_view::npos ? tmpl.size() : next.begin;
  CheckFrame(tmpl, out, f, stop);
  const std::size_t after = stop - f.end;
  const std::string field = out.substr(f.begin, out.size() - f.begin - after);
  if (!std::isfinite(value)) {
    Check(field == "%" + text::NumberText(value), "a value that is not finite", out);
    return;
  }
  if (!field.empty() && field[0] == '%') {
    Check(field.find("nan") == std::string::npos && field.find("inf") == std::string::npos,
          "overflow form", out);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(f.p + f.d) + (f.point ? 1 : 0);
  Check(out.size() == stop && field.size() == width, "output not as wide as the template", out);
  // The field reads back as the value rounded half up at its d-th decimal
  // (of the 16-digit expansion): within half a unit there, plus the 16th digit.
  if (f.d <= 300) {
    const double back = text::TextToNumber(field);
    if (std::isinf(back)) {
      // From 1.7976931348623155D+308 up, the 16 digits of the largest
      // doubles round up to 1.797693134862316D+308, past the top of the
      // double range: a field wide enough to show them reads as infinity.
      Check(std::fabs(value) >= 1.7976931348623155e308, "field reads back as infinity", out);
      return;
    }
    const double unit = std::pow(10.0, -f.d);
    const double slack = 0.5 * unit + std::fabs(value) * 1e-15 + unit * 1e-9;
    Check(std::fabs(back - value) <= slack, "field does not read back as the value", out);
  }
}

void CheckText(std::string_view tmpl, std::string_view text) {
  const std::string out = text::FormatTemplate(tmpl, text);
  const Field f = TextField(tmpl, 0);
  if (f.begin == std::string_view::npos) {
    Check(out == std::string(tmpl) + std::string(text), "template without a text field", out);
    return;
  }
  const Field next = TextField(tmpl, f.end);
  const std::size_t stop = next.begin == std::string_view::npos ? tmpl.size() : next.begin;
  CheckFrame(tmpl, out, f, stop);
  Check(out.size() == stop, "text output not as wide as the template", out);
  std::string expected(text.substr(0, f.end - f.begin));
  expected.resize(f.end - f.begin, ' ');
  Check(out.compare(f.begin, expected.size(), expected) == 0, "text field content", out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  char mode = static_cast<char>(data[0]);
  if (mode != 'N' && mode != 'B' && mode != 'T') mode = "NBT"[data[0] % 3];

  if (mode == 'B') {
    if (input.size() < sizeof(double)) return 0;
    double value = 0;
    std::memcpy(&value, input.data(), sizeof value);
    CheckNumber(input.substr(sizeof value), value);
    return 0;
  }
  const std::size_t nl = input.find('\n');
  const std::string_view first = input.substr(0, nl);
  const std::string_view tmpl = nl == std::string_view::npos ? "" : input.substr(nl + 1);
  if (mode == 'T') {
    CheckText(tmpl, first);
  } else {
    const double value = text::TextToNumber(first);
    CheckNumber(tmpl, value);
    if (std::fabs(value) <= FLT_MAX)
      CheckNumber(tmpl, static_cast<double>(static_cast<float>(value)));
  }
  return 0;
}
