#include "core/credentials/keyring_credential_store.hpp"

#include <utility>

#include "core/base/text.hpp"
#include "core/credentials/marker_file.hpp"

namespace korvel {

KeyringCredentialStore::KeyringCredentialStore(std::filesystem::path marker, std::string target,
                                               std::shared_ptr<SecretBackend> backend)
    : marker_(std::move(marker)), target_(std::move(target)), backend_(std::move(backend)) {}

CredentialResult<std::optional<std::string>> KeyringCredentialStore::load() {
  auto marker = marker_exists(marker_);
  if (!marker) return credential_failure();
  // Without the marker the secret is not ours to trust (it may be left over from a store that failed
  // half-way), so it is not even read.
  if (!*marker) return std::optional<std::string>{};

  auto secret = backend_->read(target_);
  if (!secret) return credential_failure();
  if (!secret->has_value()) return std::optional<std::string>{};
  // An entry we could never have written: report it rather than sign in with it.
  if ((*secret)->empty() || !is_valid_utf8(**secret)) return credential_failure();
  return std::move(*secret);
}

CredentialResult<void> KeyringCredentialStore::save(const std::optional<std::string>& token) {
  auto removed = remove_marker(marker_);
  if (!removed) return credential_failure();
  if (!token) return clear(*removed);
  return store(*token);
}

CredentialResult<void> KeyringCredentialStore::clear(bool marker_was_removed) {
  // Without a marker nothing of ours is trusted in the keyring; a leftover secret is never read and the next
  // store replaces it, so the keyring is not touched.
  if (!marker_was_removed) return {};
  if (!backend_->remove(target_)) return credential_failure();
  return {};
}

CredentialResult<void> KeyringCredentialStore::store(const std::string& token) {
  if (!create_marker_directory(marker_)) return credential_failure();
  if (token.size() >= kMaxTokenBytes) return credential_failure();
  if (!backend_->write(target_, token)) return credential_failure();
  if (!create_marker(marker_)) {
    // The secret must not outlive a failed store; whether this delete works changes nothing for the caller,
    // as without a marker the secret is never read.
    (void)backend_->remove(target_);
    return credential_failure();
  }
  return {};
}

}  // namespace korvel
