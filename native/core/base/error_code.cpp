/*
 * Accepts a code by testing its length, then each byte against plain ASCII ranges, independent of
 * locale.
 */
#include "core/base/error_code.hpp"

namespace korvel {

bool is_valid_error_code(std::string_view text) {
  if (text.empty() || text.size() > 64) return false;
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace korvel
