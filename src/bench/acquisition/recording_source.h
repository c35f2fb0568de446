// A character source that keeps every character taken from the one it
// wraps, so that the record can be kept exactly as it was received.
#pragma once

#include <string>

#include "rawdata/record_scan.h"

namespace acquisition {

class RecordingSource : public rawdata::CharSource {
 public:
  // `bytes` receives each character taken; the caller puts the start
  // character in first.
  RecordingSource(rawdata::CharSource& inner, std::string& bytes) : inner_(inner), bytes_(bytes) {}
  int Take() override {
    const int c = inner_.Take();
    if (c >= 0) bytes_.push_back(static_cast<char>(c));
    return c;
  }
  // A CTRL-Z that ends the input is not part of the record.
  bool AtEnd() override { return inner_.AtEnd(); }

 private:
  rawdata::CharSource& inner_;
  std::string& bytes_;
};

}  // namespace acquisition
