#include "trail/digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace trail {

namespace {

// The algorithm is looked up once: a look-up costs more than hashing a record.
const EVP_MD* Sha256() {
  static const EVP_MD* const md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return md;
}

// The lower-case hex digits a digest is written in.
struct HexChars {
  bool Of[256] = {};
  constexpr HexChars() {
    for (int c = 0; c < 256; ++c) Of[c] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
  }
};
constexpr HexChars kHexChars;

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  const EVP_MD* const sha256 = Sha256();
  if (sha256 == nullptr ||
      EVP_Digest(bytes.data(), bytes.size(), md, &length, sha256, nullptr) != 1)
    throw std::runtime_error("SHA-256 is not available");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    out += kHex[md[i] >> 4];
    out += kHex[md[i] & 15];
  }
  return out;
}

bool IsDigestHex(std::string_view text) {
  if (text.size() != kZeroDigest.size()) return false;
  for (char c : text)
    if (!kHexChars.Of[static_cast<unsigned char>(c)]) return false;
  return true;
}

}  // namespace trail
