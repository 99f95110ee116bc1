#pragma once
// Where the remembered token lives: the marker file beside the local data and the keyring target name. Both
// are keyed by the API origin, so tokens for different servers never mix.

#include <filesystem>
#include <string>
#include <string_view>

namespace korvel {

// `local_data_dir` / "remember-" + `api_origin` with every "/" and ":" replaced by "_"
// ("https://host" gives "remember-https___host").
std::filesystem::path remember_marker_path(const std::filesystem::path& local_data_dir,
                                           std::string_view api_origin);

// "<application identifier>/<API origin>".
std::string credential_target(std::string_view application_identifier, std::string_view api_origin);

}  // namespace korvel
