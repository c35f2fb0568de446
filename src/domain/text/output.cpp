#include "text/output.h"

#include "text/text_rules.h"

namespace text {

namespace {
constexpr int kZoneWidth = 14;
}  // namespace

void Output::Text(std::string_view text) {
  // An item that does not fit in the rest of the line starts a new one; one
  // longer than a whole line then wraps from column 1.
  const int room = Width() - Column() + 1;
  if (Bounded() && Column() != 1 && static_cast<long>(text.size()) > room) LineEnd();
  PutRun(text);
}

void Output::Number(float value) { Text(PrintForm(value)); }

void Output::Number(double value) { Text(PrintForm(value)); }

void Output::Zone() {
  const int column = Column();
  const int next_zone = ((column - 1) / kZoneWidth + 1) * kZoneWidth + 1;
  // The zone must leave room for a whole zone's width after it.
  if (Bounded() && next_zone - 1 + kZoneWidth > Width()) {
    LineEnd();
    return;
  }
  Blanks(next_zone - column);
}

void Output::Blanks(int n) {
  static constexpr std::string_view kBlanks = "                                ";
  while (n > 0) {
    const int part = n < static_cast<int>(kBlanks.size()) ? n : static_cast<int>(kBlanks.size());
    PutRun(kBlanks.substr(0, static_cast<std::size_t>(part)));
    n -= part;
  }
}

void Output::Raw(std::string_view text) { PutRun(text); }

void Output::Formatted(std::string_view tmpl, double value) {
  Formatted(NumberTemplate(tmpl), value);
}

void Output::Formatted(const NumberTemplate& tmpl, double value) {
  // A row's fields are short: written on the stack, without a string.
  constexpr std::size_t kRoom = 96;
  if (tmpl.Room() > kRoom) {
    Raw(tmpl.Format(value));
    return;
  }
  char text[kRoom];
  PutRun(std::string_view(text, static_cast<std::size_t>(tmpl.Write(value, text) - text)));
}

void Output::Formatted(std::string_view tmpl, std::string_view text) {
  Raw(FormatTemplate(tmpl, text));
}

}  // namespace text
