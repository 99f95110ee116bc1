#pragma once
// The platform's secret storage, reduced to what the credential store needs: one opaque secret per target
// name.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/credentials/credential_store.hpp"

namespace korvel {

class SecretBackend {
 public:
  virtual ~SecretBackend() = default;

  // The secret's bytes exactly as stored, none when there is no secret under `target`; failure for anything
  // else (service unreachable, keyring locked and not unlocked, ...).
  virtual CredentialResult<std::optional<std::string>> read(std::string_view target) = 0;
  // Stores `secret` under `target`, replacing whatever was there.
  virtual CredentialResult<void> write(std::string_view target, std::string_view secret) = 0;
  // Deletes the secret under `target`; a target with no secret is success.
  virtual CredentialResult<void> remove(std::string_view target) = 0;
};

// The platform's secret storage for this application; defined by the backend that the platform's CMake file
// builds korvel_credentials with.
std::shared_ptr<SecretBackend> make_secret_backend(std::string_view application_identifier);

}  // namespace korvel
