// A print destination, the screen or the printer, with the print items and
// separators every step uses:
//
//   PRINT "Kc ="; Kc          ->  out.Text("Kc ="); out.Number(kc); out.LineEnd();
//   PRINT i, lo, hi           ->  out.Number(i); out.Zone(); out.Number(lo); ...
//   PRINT "x";                ->  out.Text("x");   (semicolon: nothing between)
//
// A text item or number item is first tested: when it does not fit in the
// rest of the line and the cursor is not in column 1, a line end comes
// first. Blanks and raw texts (prompts, formatted output) skip that test.
#pragma once

#include <cstdint>
#include <string_view>

#include "text/text_rules.h"

namespace text {

// The comma separator as an item of Output::Print.
struct ZoneMark {};
inline constexpr ZoneMark kZone{};

class Output {
 public:
  virtual ~Output() = default;

  // Columns per line (80 for the screen; the printer gives 255, its width
  // setting that stands for unlimited: a printed line is never broken).
  virtual int Width() const = 0;
  // The column where the next character goes (Width() + 1 when pending).
  virtual int Column() const = 0;
  // One character, with the destination's wrapping; code 7 sounds the bell
  // on the screen and writes nothing.
  virtual void Put(std::uint8_t c) = 0;
  // Line end: next line on the screen; CR LF on the printer.
  virtual void LineEnd() = 0;

  // A text item (with the fit test).
  void Text(std::string_view text);
  // A number item in print form (number text and one blank), with the test.
  void Number(float value);
  void Number(double value);
  // The comma separator: on to the next print zone (columns 1, 15, 29, ...),
  // or a line end when the zone would not fit.
  void Zone();
  // n blanks, without the test.
  void Blanks(int n);
  // Characters written as they come, without the test (prompts, the output
  // of FormatTemplate).
  void Raw(std::string_view text);
  // Shorthand: a text item and a line end.
  void Line(std::string_view text) {
    Text(text);
    LineEnd();
  }
  // One print statement: the items follow one another (texts, float and
  // double numbers in print form, kZone for the comma separator), then a
  // line end. out.Print("Kc =           ", kc) writes the label, the number
  // and ends the line.
  template <typename... Items>
  void Print(const Items&... items) {
    (Item(items), ...);
    LineEnd();
  }
  // Formatted output of one value: FormatTemplate written raw.
  void Formatted(std::string_view tmpl, double value);
  void Formatted(std::string_view tmpl, std::string_view text);
  // The same by a template taken apart beforehand, for rows of values.
  void Formatted(const NumberTemplate& tmpl, double value);

 protected:
  void Item(std::string_view text) { Text(text); }
  void Item(float value) { Number(value); }
  void Item(double value) { Number(value); }
  void Item(ZoneMark) { Zone(); }

  // Whether the destination has a line width at all (the printer has none).
  virtual bool Bounded() const = 0;
  // A run of characters, each as Put would take it; a destination that can
  // take a run at once overrides it.
  virtual void PutRun(std::string_view text) {
    for (char c : text) Put(static_cast<std::uint8_t>(c));
  }
};

}  // namespace text
