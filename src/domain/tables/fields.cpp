/*
 * Writes one typed value as plain text, as a CSV cell or as JSON, choosing the form by the type it
 * holds. The text and CSV writers share TextOf, which prints numbers into a buffer of the caller
 * and otherwise points into the value. JSON goes through JsonForm, a light form that may also
 * point into the value, and JsonValue then copies it into a library object.
 */
#include "tables/fields.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "tables/csv.h"

namespace tables {
namespace {

template <typename Number>
std::string_view Shortest(char (&buf)[64], Number v) {
  // Without a precision, std::to_chars gives the fewest digits that read back to the same number.
  // The view points into `buf`, so it must not outlive it.
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, static_cast<std::size_t>(r.ptr - buf)};
}

// The value's text, in `buf` for a number printed here.
std::string_view TextOf(char (&buf)[64], const Value& v) {
  // The case numbers are positions in the Value variant; changing its order means changing them
  // here, in IsNumber and in JsonForm.
  switch (v.index()) {
    case 1:
      return std::get<std::string>(v);
    case 2:
      return Shortest(buf, std::get<long long>(v));
    case 3:
      return Shortest(buf, std::get<float>(v));
    case 4:
      return Shortest(buf, std::get<double>(v));
    case 5:
      return std::get<StoredNumber>(v).Text;
    case 6:
      return std::get<Date>(v).Text;
    default:
      return {};
  }
}

}  // namespace

bool IsNumber(const Value& v) { return v.index() >= 2 && v.index() <= 5; }

std::string ValueText(const Value& v) {
  char buf[64];
  return std::string(TextOf(buf, v));
}

void AppendValueText(std::string& out, const Value& v) {
  char buf[64];
  out += TextOf(buf, v);
}

void AppendCsvValue(std::string& out, const Value& v) {
  char buf[64];
  // The kind comes from the type, so the double -0.5 stays bare while the text "-0.5" gets the
  // guard.
  AppendCsvField(out, TextOf(buf, v), IsNumber(v) ? CellKind::Number : CellKind::Text);
}

// Texts and dates come back as views into `v`, which must outlive the result.
JsonScalar JsonForm(const Value& v) {
  switch (v.index()) {
    case 1:
      return std::string_view(std::get<std::string>(v));
    case 2:
      return std::get<long long>(v);
    case 3: {
      // A single-precision number carries the decimal its table cell shows:
      // its shortest text, read back as a double, prints the same digits.
      char buf[64];
      // Widening 0.1f directly would print as 0.10000000149011612; going through its text gives
      // 0.1.
      const std::string_view text = Shortest(buf, std::get<float>(v));
      double d = 0;
      std::from_chars(text.data(), text.data() + text.size(), d);
      return d;
    }
    case 4:
      return std::get<double>(v);
    case 5: {
      const auto& n = std::get<StoredNumber>(v).Number;
      if (const long long* whole = std::get_if<long long>(&n)) return *whole;
      if (const double* x = std::get_if<double>(&n)) return *x;
      return nullptr;
    }
    case 6:
      return std::string_view(std::get<Date>(v).Text);
    default:
      return nullptr;
  }
}

nlohmann::ordered_json JsonValue(const Value& v) {
  return std::visit(
      [](const auto& x) -> nlohmann::ordered_json {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::string_view>)
          return std::string(x);
        else
          return x;
      },
      JsonForm(v));
}

nlohmann::ordered_json JsonObject(const std::vector<Field>& fields) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  // Fields keep their order; a repeated name overwrites the earlier value in its place.
  for (const Field& f : fields) j[f.Name] = JsonValue(f.Value);
  return j;
}

}  // namespace tables
