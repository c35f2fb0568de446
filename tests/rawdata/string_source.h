// A character source over a string, as the serial line behaves: the
// end-of-input test is true at the physical end or at a CTRL-Z, which it
// takes, and stays true after that.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "rawdata/record_scan.h"

namespace rawdata_test {

class StringSource : public rawdata::CharSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}

  int Take() override {
    if (ended_ || pos_ >= bytes_.size()) {
      ADD_FAILURE() << "Take() called at the end of input";
      return ';';
    }
    return static_cast<unsigned char>(bytes_[pos_++]);
  }

  bool AtEnd() override {
    if (!ended_ && pos_ < bytes_.size() && bytes_[pos_] == state::kCtrlZ) {
      ++pos_;
      ended_ = true;
    }
    return ended_ || pos_ >= bytes_.size();
  }

  // Characters taken so far (a taken CTRL-Z included).
  std::size_t Position() const { return pos_; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace rawdata_test
