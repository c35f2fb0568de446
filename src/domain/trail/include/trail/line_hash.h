// A digest taken as a line streams past, so that a line of any length is
// hashed without being held: SHA-256 always, and HMAC-SHA-256 under the
// trail's key when there is one. Both as 64 lower-case hex digits.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace trail {

// HMAC-SHA-256 of `bytes` under `key`, as 64 lower-case hex digits.
std::string HmacSha256Hex(std::string_view key, std::string_view bytes);

class LineHash {
 public:
  // `key` (may be null: SHA-256 only) must outlive the object.
  explicit LineHash(const std::string* key = nullptr);
  ~LineHash();
  LineHash(const LineHash&) = delete;
  LineHash& operator=(const LineHash&) = delete;

  void Add(std::string_view bytes);
  // The digests of what was added since the last Finish (or the start);
  // starts afresh.
  struct Digests {
    std::string Sha256;
    std::optional<std::string> Hmac;  // with a key only
  };
  Digests Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace trail
