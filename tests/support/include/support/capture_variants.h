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

// The capture with the channel counts changed so that three of the 200 um
// tube's classes hold less than 0.1 % of the volume, each with a number
// text in exponent form: class 3 (one particle, about 4.6E-05 %), class 4
// (a ten-thousandth of one, about 2.4E-08 %) and class 14 (a fifth of one,
// about 4.8E-02 %). Channel c's count is value 78 + c, on line 78 + c.
inline std::string TinyClassesCapture(const std::string& capture) {
  std::string out = capture;
  const auto set = [&out](int channel, const std::string& count) {
    std::size_t at = 0;
    for (int line = 1; line < 78 + channel; ++line) at = out.find("\r\n", at) + 2;
    const std::size_t end = out.find("\r\n", at);
    out.replace(at, end - at, count);
  };
  set(9, "1");
  for (int c : {10, 11, 13, 14}) set(c, "0");
  set(12, ".0001");
  for (int c = 104; c <= 256; ++c) set(c, c == 112 ? ".2" : "0");
  return out;
}

// What the program keeps of a capture: from the start character up to the
// delimiter after the last value (the LF and CTRL-Z after it are not the
// record's).
inline std::string RecordPart(const std::string& capture) {
  return capture.substr(0, capture.rfind('\r') + 1);
}

}  // namespace support
