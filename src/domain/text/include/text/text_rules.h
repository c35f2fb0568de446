// The text rules for numbers: how numbers look wherever the program writes
// them, and how numbers are read out of texts. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace text {

// Number text: sign position ("-" or blank), then the digits in plain or
// exponent notation. Single precision: up to 7 significant digits, letter E.
// Double precision: up to 16 significant digits, letter D.
// NumberText(200.0f) == " 200", NumberText(12345678.0f) == " 1.234568E+07".
std::string NumberText(float value);
std::string NumberText(double value);

// The number text appended to `out`, for texts built in place.
void AppendNumberText(std::string& out, float value);
void AppendNumberText(std::string& out, double value);

// Print form: the number text followed by one blank.
std::string PrintForm(float value);
std::string PrintForm(double value);

// Lays out a number by a template: numeric fields of "#" with an optional
// ".", "%" marking overflow; other characters are literal. Only the first
// field of the template takes the value; output stops before a second one.
// FormatTemplate("###.###", 0.5) == "  0.500".
std::string FormatTemplate(std::string_view tmpl, double value);

// A number template taken apart once, for a template that lays out many
// values (a column of rows): Write gives the characters FormatTemplate
// gives, without looking for the field again. It keeps a view of the
// template's text, which must outlive it (a literal does).
class NumberTemplate {
 public:
  constexpr explicit NumberTemplate(std::string_view text) : text_(text) {
    begin_ = FieldStart(0);
    if (begin_ == std::string_view::npos) return;
    std::size_t j = begin_;
    for (; j < text_.size(); ++j) {
      if (text_[j] == '#') {
        ++(point_ ? decimals_ : integers_);
      } else if (text_[j] == '.' && !point_) {
        point_ = true;
      } else {
        break;
      }
    }
    end_ = j;
    const std::size_t next = FieldStart(end_);
    stop_ = next != std::string_view::npos ? next : text_.size();
  }

  // The most characters Write gives for any value: the template's own and
  // the widest content of its field (an overflow's "%" and four more
  // digits, the exponent form's sign and exponent, the number text of a
  // template without a field), with room to spare.
  constexpr std::size_t Room() const {
    return text_.size() + static_cast<std::size_t>(integers_ + decimals_) + 48;
  }

  // FormatTemplate(text, value) written at `at`, which has room for
  // Room() characters; gives the end of what was written.
  char* Write(double value, char* at) const;
  std::string Format(double value) const;

 private:
  // Where the first numeric field at or after `from` begins. Every field
  // holds a "#", and one that begins with "." has its first "#" right
  // after the point, so the first "#" finds it.
  constexpr std::size_t FieldStart(std::size_t from) const {
    std::size_t hash = from;
    while (hash < text_.size() && text_[hash] != '#') ++hash;
    if (hash >= text_.size()) return std::string_view::npos;
    return hash > from && text_[hash - 1] == '.' ? hash - 1 : hash;
  }

  std::string_view text_;
  // The first field: a run of "#" with at most one "." inside or at its
  // end, or a "." directly followed by "#", at [begin_, end_); npos when
  // there is none. The literal text after it runs to stop_.
  std::size_t begin_ = std::string_view::npos;
  std::size_t end_ = std::string_view::npos;
  std::size_t stop_ = std::string_view::npos;
  int integers_ = 0;  // "#" before the point
  int decimals_ = 0;  // "#" after it
  bool point_ = false;
};

// Lays out a text by a template's text field (a backslash, n blanks, a
// backslash): left-aligned, cut or blank-filled to n + 2 columns.
std::string FormatTemplate(std::string_view tmpl, std::string_view text);

// Numeric value of a text: blanks skipped anywhere, optional sign, digits
// with one ".", an E or D exponent, "&H" hex, "&O" or "&" octal; reading
// stops at the first character that cannot continue the number; a text
// that does not begin with a number gives 0. Never fails.
double TextToNumber(std::string_view text);

// Real to integer: to the nearest integer, a half to the even neighbour.
// Values beyond the range of long long saturate.
long long RoundHalfEven(double value);

// Upper case as the program knows it: only a to z change.
std::string UpperCase(std::string_view text);

}  // namespace text
