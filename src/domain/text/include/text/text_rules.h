// The text rules for numbers: how numbers look wherever the program writes
// them, and how numbers are read out of texts. Pure functions.
#pragma once

#include <string>
#include <string_view>

namespace console {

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

}  // namespace console
