#pragma once
// Secrets in the desktop's Secret Service (gnome-keyring, KWallet, ...) through libsecret, in the default
// collection, one item per target. Calls block, and may wait for the user to unlock the keyring.

#include <string>
#include <string_view>

#include "core/credentials/secret_backend.hpp"

namespace korvel {

class SecretServiceBackend final : public SecretBackend {
 public:
  // Items are filed under a schema named after the application, so a lookup never matches another program's
  // item that happens to carry the same "target" attribute.
  explicit SecretServiceBackend(std::string_view application_identifier);

  CredentialResult<std::optional<std::string>> read(std::string_view target) override;
  CredentialResult<void> write(std::string_view target, std::string_view secret) override;
  CredentialResult<void> remove(std::string_view target) override;

  const std::string& schema_name() const { return schema_name_; }

 private:
  std::string schema_name_;
};

}  // namespace korvel
