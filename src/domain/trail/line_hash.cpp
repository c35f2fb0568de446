#include "trail/line_hash.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <stdexcept>

namespace trail {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * length);
  for (std::size_t i = 0; i < length; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

[[noreturn]] void Unavailable() { throw std::runtime_error("HMAC-SHA-256 is not available"); }

struct MacDeleter {
  void operator()(EVP_MAC* m) const { EVP_MAC_free(m); }
  void operator()(EVP_MAC_CTX* c) const { EVP_MAC_CTX_free(c); }
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

struct LineHash::Impl {
  const std::string* key = nullptr;
  std::unique_ptr<EVP_MD_CTX, MacDeleter> md{EVP_MD_CTX_new()};
  std::unique_ptr<EVP_MAC, MacDeleter> mac;
  std::unique_ptr<EVP_MAC_CTX, MacDeleter> mac_ctx;

  void Start() {
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr) != 1)
      throw std::runtime_error("SHA-256 is not available");
    if (key == nullptr) return;
    if (!mac) mac.reset(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
    if (!mac) Unavailable();
    mac_ctx.reset(EVP_MAC_CTX_new(mac.get()));
    if (!mac_ctx) Unavailable();
    char digest_name[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
        OSSL_PARAM_construct_end()};
    const auto* k = reinterpret_cast<const unsigned char*>(key->data());
    if (EVP_MAC_init(mac_ctx.get(), k, key->size(), params) != 1) Unavailable();
  }
};

LineHash::LineHash(const std::string* key) : impl_(std::make_unique<Impl>()) {
  impl_->key = key;
  impl_->Start();
}

LineHash::~LineHash() = default;

void LineHash::Add(std::string_view bytes) {
  if (bytes.empty()) return;
  if (EVP_DigestUpdate(impl_->md.get(), bytes.data(), bytes.size()) != 1)
    throw std::runtime_error("SHA-256 is not available");
  if (impl_->mac_ctx &&
      EVP_MAC_update(impl_->mac_ctx.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size()) != 1)
    Unavailable();
}

LineHash::Digests LineHash::Finish() {
  Digests out;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(impl_->md.get(), md, &length) != 1)
    throw std::runtime_error("SHA-256 is not available");
  out.Sha256 = Hex(md, length);
  if (impl_->mac_ctx) {
    std::size_t mac_length = 0;
    if (EVP_MAC_final(impl_->mac_ctx.get(), md, &mac_length, sizeof md) != 1) Unavailable();
    out.Hmac = Hex(md, mac_length);
  }
  impl_->Start();
  return out;
}

std::string HmacSha256Hex(std::string_view key, std::string_view bytes) {
  const std::string k(key);
  LineHash hash(&k);
  hash.Add(bytes);
  return *hash.Finish().Hmac;
}

}  // namespace trail
