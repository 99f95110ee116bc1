#include "shell/assets/resolve.hpp"

// Kept apart from resolve.cpp so that code linking only the rules (tests with tables of their own) does not
// need the generated table.
namespace korvel::shell {

const EmbeddedAsset* resolve_asset(std::string_view url_path) {
  return resolve_asset(embedded_assets(), url_path);
}

}  // namespace korvel::shell
