#pragma once
// The certificates a client trusts when it is handed one more authority: the system's store plus that one.

#include <string>

#include "core/base/expected.hpp"

namespace korvel::http_detail {

// PEM text: the system bundle (when readable) followed by the extra authority's file, which must be readable
// and hold at least one certificate.
Expected<std::string, std::string> combined_ca_bundle(const std::string& extra_ca_file);

}  // namespace korvel::http_detail
