/*
 * Derives two names from one API origin: a file path for the marker and a lookup key for the
 * secret. Both are pure string work and touch no disk.
 */
#include "core/credentials/credential_names.hpp"

#include <algorithm>

namespace korvel {

namespace {
constexpr std::string_view kMarkerPrefix = "remember-";
// Characters of an origin that cannot, or should not, appear in a file name.
constexpr std::string_view kReplacedInMarker = "/:";
constexpr char kMarkerReplacement = '_';
}  // namespace

std::filesystem::path remember_marker_path(const std::filesystem::path& local_data_dir,
                                           std::string_view api_origin) {
  std::string name(kMarkerPrefix);
  name.append(api_origin);
  std::replace_if(
      name.begin() + kMarkerPrefix.size(), name.end(),
      [](char c) { return kReplacedInMarker.find(c) != std::string_view::npos; }, kMarkerReplacement);
  return local_data_dir / name;
}

std::string credential_target(std::string_view application_identifier, std::string_view api_origin) {
  std::string target(application_identifier);
  target += '/';
  target.append(api_origin);
  return target;
}

}  // namespace korvel
