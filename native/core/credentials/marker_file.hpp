#pragma once
// The remember marker on disk: an empty file whose presence allows the keyring to be read.

#include <filesystem>

#include "core/credentials/credential_store.hpp"

namespace korvel {

// True when something exists at `marker`. A path that cannot name a file (a missing or non-directory parent)
// is "absent"; any other error is a failure, so an unreadable state never passes for "nothing remembered".
CredentialResult<bool> marker_exists(const std::filesystem::path& marker);

// Removes the marker; true when one was there. Absent is success, with the same meaning of absent as above.
CredentialResult<bool> remove_marker(const std::filesystem::path& marker);

// Creates the marker's directory and its missing parents. A marker path without a directory part is a
// failure: it would land wherever the process happens to run.
CredentialResult<void> create_marker_directory(const std::filesystem::path& marker);

// Creates the marker empty, truncating one that exists.
CredentialResult<void> create_marker(const std::filesystem::path& marker);

}  // namespace korvel
