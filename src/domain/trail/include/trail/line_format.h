// The line format of the trail's text files (the event log and the raw
// store's manifest): one event per line, UTF-8,
//
//   <time> <event> <key>=<value> <key>=<value> ...
//
// A value made only of letters, digits and . _ : / + - is written as it
// stands; any other value (an empty one too) is written in double quotes,
// with \" \\ \n \r \t, \xHH for a control byte or a byte that is not
// UTF-8, and \uXXXX for the Unicode characters that could end or turn a
// line in a viewer (C1 controls, line and paragraph separators, direction
// overrides, the byte order mark). A line therefore never holds a line
// end, a control character or a byte that is not UTF-8 of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trail {

struct Field {
  std::string Key;    // lower-case letters, digits and "-", starting with a letter
  std::string Value;  // any bytes
};

struct Line {
  std::string Time;   // IsoLocalTime
  std::string Event;  // lower-case letters and "-"
  std::vector<Field> Fields;

  // The value of the first field named `key`; nullptr when there is none.
  const std::string* Find(std::string_view key) const;
  // That value as a whole number of 1 or more (an archive number, a
  // sequence number); nullopt when there is none or it is anything else.
  std::optional<long> WholeNumber(std::string_view key) const;
};

// The value as the line writes it (bare or quoted).
std::string QuoteValue(std::string_view value);

// A text from outside the program (a file name, a value read from a file)
// as a terminal may show it: a control byte (the escape character too) and
// a byte that is not UTF-8 as \xHH, the characters that could end, turn or
// hide a line (C1 controls, line and paragraph separators, direction marks
// and overrides, the byte order mark) as \uXXXX; everything else as it
// stands.
std::string ShownText(std::string_view text);

// The line without its line end. Throws std::invalid_argument for a time,
// event name or key that does not have its form (a fault of the caller).
std::string FormatLine(const Line& line);

struct ParsedLine {
  Line Value;
  std::string Error;  // empty when the text is a well-formed line
};

// Reads a line (without its line end) back; Error names what is wrong.
ParsedLine ParseLine(std::string_view text);

}  // namespace trail
