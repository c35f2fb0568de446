// Captures made from the demo capture for tests that need several samples
// with records (and results) of their own.
#pragma once

#include <cstddef>
#include <string>

namespace support {

// The capture with value 150 (a channel's count, on line 150) raised by
// 400 k, so that each k gives a record of its own.
inline std::string CaptureVariant(const std::string& capture, int k) {
  std::string out = capture;
  std::size_t at = 0;
  for (int line = 1; line < 150; ++line) at = out.find("\r\n", at) + 2;
  const std::size_t end = out.find("\r\n", at);
  out.replace(at, end - at, std::to_string(std::stol(out.substr(at, end - at)) + 400 * k));
  return out;
}

// What the program keeps of a capture: from the start character up to the
// delimiter after the last value (the LF and CTRL-Z after it are not the
// record's).
inline std::string RecordPart(const std::string& capture) {
  return capture.substr(0, capture.rfind('\r') + 1);
}

}  // namespace support
