#pragma once
// The remembered sign-in token as the session sees it: read it back, store it, or clear it.

#include <optional>
#include <string>

#include "core/base/expected.hpp"

namespace korvel {

// Deliberately without detail: callers only ever turn it into "internal", and a message could end up in a log
// next to something that names the secret.
struct CredentialFailure {
  friend bool operator==(const CredentialFailure&, const CredentialFailure&) = default;
};

template <class T>
using CredentialResult = Expected<T, CredentialFailure>;

inline Unexpected<CredentialFailure> credential_failure() {
  return {CredentialFailure{}};
}

// Calls block (file system and keyring) and may hang (a keyring waiting to be unlocked); they are made
// through TokenJobs, which runs them on the blocking pool one at a time, so implementations need no locking
// of their own.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  // The remembered token, or none when nothing is remembered.
  virtual CredentialResult<std::optional<std::string>> load() = 0;
  // Remembers `token`, or forgets the remembered one when it is none.
  virtual CredentialResult<void> save(const std::optional<std::string>& token) = 0;
};

}  // namespace korvel
