// A printed page as bytes: no cursor, no colours, no line breaking of its
// own (its width, 255, stands for unlimited); lines end with CR LF and a
// form feed ends the page. The bench's printer sends these bytes on as they
// come; a tool keeps them whole.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "text/output.h"

namespace text {

class PageOutput : public Output {
 public:
  // The width the program sets for the printer: 255, which means unlimited.
  static constexpr int kWidth = 255;

  int Width() const override { return kWidth; }
  int Column() const override { return column_; }
  // Every byte is the printer's, the bell and the form feed too.
  void Put(std::uint8_t c) override {
    bytes_.push_back(static_cast<char>(c));
    ++column_;
  }
  void LineEnd() override {
    bytes_ += "\r\n";
    column_ = 1;
  }

  // The bytes written and not yet taken.
  const std::string& Bytes() const { return bytes_; }
  std::string TakeBytes() { return std::exchange(bytes_, std::string()); }

 protected:
  bool Bounded() const override { return false; }

 private:
  std::string bytes_;
  int column_ = 1;
};

}  // namespace text
