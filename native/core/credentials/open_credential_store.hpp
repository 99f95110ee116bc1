#pragma once
// The store the program runs with: marker in the local data directory, token in the platform's secret
// storage (the Secret Service on Linux).

#include <filesystem>
#include <memory>
#include <string_view>

#include "core/credentials/credential_store.hpp"

namespace korvel {

// Touches neither the disk nor the keyring; every access happens in `load` and `save`.
std::shared_ptr<CredentialStore> open_credential_store(const std::filesystem::path& local_data_dir,
                                                       std::string_view application_identifier,
                                                       std::string_view api_origin);

}  // namespace korvel
