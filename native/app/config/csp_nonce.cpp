#include "app/config/csp_nonce.hpp"

#include <sodium.h>

#include <array>

namespace korvel::app {

std::string random_csp_nonce() {
  // Thread-safe and idempotent; libsodium's generator must be initialised before first use.
  static const int init = sodium_init();
  (void)init;
  std::array<unsigned char, 16> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), kVariant);
  text.resize(text.size() - 1);  // the encoder's terminating NUL
  return text;
}

}  // namespace korvel::app
