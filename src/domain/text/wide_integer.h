// An unsigned integer of up to 1,280 bits, just wide enough for the exact
// value of any double times a power of ten that leaves 17 digits before the
// point. Only the operations the digit generator needs; every one of them
// keeps the value exact. Private to the console library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace text::decimal {

class WideInteger {
 public:
  explicit WideInteger(std::uint64_t value) {
    words_[0] = value;
    size_ = value == 0 ? 0 : 1;
  }

  // The largest product the digit generator forms is below 2^1100.
  static constexpr std::size_t kWords = 20;

  // Multiplies by 5^power.
  void MultiplyByPowerOfFive(int power) {
    constexpr std::uint64_t kFive27 = 7450580596923828125u;  // 5^27, the largest below 2^63
    for (; power >= 27; power -= 27) MultiplyBy(kFive27);
    std::uint64_t rest = 1;
    for (; power > 0; --power) rest *= 5;
    if (rest != 1) MultiplyBy(rest);
  }

  void ShiftLeft(int bits) {
    if (size_ == 0 || bits <= 0) return;
    const std::size_t words = static_cast<std::size_t>(bits) / 64;
    const int rest = bits % 64;
    std::size_t size = size_ + words + 1;
    words_[size - 1] = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t w = words_[i];
      if (rest == 0) {
        words_[i + words] = w;
      } else {
        words_[i + words + 1] |= w >> (64 - rest);
        words_[i + words] = w << rest;
      }
    }
    for (std::size_t i = 0; i < words; ++i) words_[i] = 0;
    while (size > 0 && words_[size - 1] == 0) --size;
    size_ = size;
  }

  void ShiftRight(int bits) {
    if (bits <= 0) return;
    const std::size_t words = static_cast<std::size_t>(bits) / 64;
    const int rest = bits % 64;
    if (words >= size_) {
      size_ = 0;
      return;
    }
    const std::size_t size = size_ - words;
    for (std::size_t i = 0; i < size; ++i) {
      std::uint64_t w = words_[i + words];
      if (rest != 0) {
        w >>= rest;
        if (i + words + 1 < size_) w |= words_[i + words + 1] << (64 - rest);
      }
      words_[i] = w;
    }
    size_ = size;
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

  // this - other, for other <= this.
  void Subtract(const WideInteger& other) {
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t b = i < other.size_ ? other.words_[i] : 0;
      const std::uint64_t w = words_[i];
      words_[i] = w - b - borrow;
      borrow = (w < b || (w == b && borrow != 0)) ? 1 : 0;
    }
    while (size_ > 0 && words_[size_ - 1] == 0) --size_;
  }

  bool LessThan(const WideInteger& other) const {
    if (size_ != other.size_) return size_ < other.size_;
    for (std::size_t i = size_; i-- > 0;) {
      if (words_[i] != other.words_[i]) return words_[i] < other.words_[i];
    }
    return false;
  }

  // floor(this / divisor) when the quotient is below 2^(bits + 1).
  std::uint64_t Divide(const WideInteger& divisor, int bits) const {
    WideInteger rest = *this;
    WideInteger step = divisor;
    step.ShiftLeft(bits);
    std::uint64_t quotient = 0;
    for (int bit = bits; bit >= 0; --bit) {
      if (!rest.LessThan(step)) {
        rest.Subtract(step);
        quotient |= std::uint64_t{1} << bit;
      }
      step.ShiftRight(1);
    }
    return quotient;
  }

  // The value, when it is below 2^64.
  std::uint64_t Low() const { return size_ == 0 ? 0 : words_[0]; }
  bool FitsInWord() const { return size_ <= 1; }

 private:
  void MultiplyBy(std::uint64_t factor) {
    unsigned __int128 carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const unsigned __int128 x = static_cast<unsigned __int128>(words_[i]) * factor + carry;
      words_[i] = static_cast<std::uint64_t>(x);
      carry = x >> 64;
    }
    if (carry != 0) words_[size_++] = static_cast<std::uint64_t>(carry);
  }

  std::array<std::uint64_t, kWords> words_{};
  std::size_t size_ = 0;
};

}  // namespace text::decimal
