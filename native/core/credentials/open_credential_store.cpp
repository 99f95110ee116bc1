/*
 * Assembles the keyring-backed store from its marker path, its target name and the platform's
 * secret backend, and hands it out as the plain CredentialStore interface.
 */
#include "core/credentials/open_credential_store.hpp"

#include "core/credentials/credential_names.hpp"
#include "core/credentials/keyring_credential_store.hpp"
#include "core/credentials/secret_backend.hpp"

namespace korvel {

std::shared_ptr<CredentialStore> open_credential_store(const std::filesystem::path& local_data_dir,
                                                       std::string_view application_identifier,
                                                       std::string_view api_origin) {
  // Marker and target must come from the same origin, since the marker's presence is what lets the
  // secret under that target be read.
  return std::make_shared<KeyringCredentialStore>(remember_marker_path(local_data_dir, api_origin),
                                                  credential_target(application_identifier, api_origin),
                                                  make_secret_backend(application_identifier));
}

}  // namespace korvel
