#pragma once
// The credential store: the token in the platform's secret storage, guarded by the remember marker.
//
// The marker is the last thing written and the first thing removed, so after a failure at any step no marker
// stands beside a secret that was not completely stored, and `load` never hands back a half-written token.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "core/credentials/credential_store.hpp"
#include "core/credentials/secret_backend.hpp"

namespace korvel {

// Tokens this long or longer are refused, as the largest secret every platform store can hold.
inline constexpr std::uint64_t kMaxTokenBytes = std::uint64_t{1} << 32;

class KeyringCredentialStore final : public CredentialStore {
 public:
  KeyringCredentialStore(std::filesystem::path marker, std::string target,
                         std::shared_ptr<SecretBackend> backend);

  CredentialResult<std::optional<std::string>> load() override;
  CredentialResult<void> save(const std::optional<std::string>& token) override;

  const std::filesystem::path& marker() const { return marker_; }
  const std::string& target() const { return target_; }

 private:
  CredentialResult<void> store(const std::string& token);
  CredentialResult<void> clear(bool marker_was_removed);

  std::filesystem::path marker_;
  std::string target_;
  std::shared_ptr<SecretBackend> backend_;
};

}  // namespace korvel
